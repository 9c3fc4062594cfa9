// Inside the kit: open containers, the file number table, the error number and
// the chokepoint for inconsistencies found in a tree. Not for other layers.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/isam/file_map.h"
#include "platform/isam/format.h"
#include "platform/isam/headers.h"
#include "platform/isam/isam.h"

struct FileWrite;

// Counts what may change the bytes an opening sees: every change this program
// makes (each changing operation, each range given out by changed()), every
// opening and closing, every read and write begun or ended, every header
// read again. While it stands still and no other program can change a file
// (an unshared opening, or one held by this program's read or write), every
// node of the file is as it was when the count was taken.
inline std::uint64_t kit_changes = 0;
inline void count_change() { ++kit_changes; }

struct Container {
    FileMap map;
    // Where the kit reads and writes: the file's shared mapping, or during a
    // write of a shared opening its private view of the file (made at its
    // first write and kept; after each write its changed pages go back to
    // what the file holds).
    std::uint8_t* base = nullptr;
    std::uint8_t* view = nullptr;
    ContainerHeaders hd;
    std::vector<KeyShape> shapes;   // capacities of each block's key, computed once
    std::uint64_t record_step = 0;  // 2^64 / record length, rounded up (check_position)
    std::vector<std::uint8_t> seen; // the header blocks as last read (shared openings)
    std::string path;               // host path; the journal lies beside it
    int number = 0;        // file number of the host
    int owner = 0;         // process that opened it (a forked child only lets go)
    bool shared = false;   // deny-none: every change is a locked, journaled write
    bool updating = false; // unshared: first change of this opening made (mark set)
    bool written = false;  // something was written: sync on close
    bool damaged = false;  // a change met a fault inside a tree: the mark stays
    bool rolled_back = false;  // the opening found an unfinished write and undid it
    int journal_fd = -1;   // this opening's journal, kept between its writes
    bool read_held = false;  // locked shared by the read in progress (isam_begin_read)
    IsamPos last_read = 0;   // the record read last (prefetch_records)
    FileWrite* write = nullptr;  // the write in progress that holds this file
};

// The leaf a step checked last, with its node header as it was then and
// everything else the checks of load_node depend on. A later step that finds
// all of it as it was (the header read from the file again) knows the checks
// would pass again and skips them; anything changed, by this program or
// another, and the leaf is checked in full.
struct LeafCheck {
    const std::uint8_t* base = nullptr;   // nullptr: nothing checked yet
    IsamPos pos = 0;
    std::uint32_t logical_end = 0;
    std::uint64_t map_size = 0;
    int member = 0;
    int key_length = 0;
    bool duplicates = false;
    std::uint64_t header[2] = {};   // its bytes 0-7 and 6-13
};

// Where the last find on a key number stopped, for next and previous.
struct Cursor {
    bool valid = false;
    std::uint8_t key[isam_max_key] = {};
    IsamPos leaf = 0;
    int index = 0;
    LeafCheck checked;
    // kit_changes and the opening's view when the leaf was last found sound
    // (a step may then trust it, see keys.cpp).
    std::uint64_t changes = ~std::uint64_t{0};
    const std::uint8_t* base = nullptr;
};

// Copies n bytes (a key or a record); the common short lengths without a
// call into the library.
inline void copy_bytes(void* to, const void* from, std::size_t n) {
    auto* d = static_cast<std::uint8_t*>(to);
    const auto* s = static_cast<const std::uint8_t*>(from);
    if (n >= 8 && n <= 16) {
        std::uint64_t a, b;
        std::memcpy(&a, s, 8);
        std::memcpy(&b, s + n - 8, 8);
        std::memcpy(d, &a, 8);
        std::memcpy(d + n - 8, &b, 8);
    } else if (n > 16 && n <= 32) {
        std::uint64_t a[2], b[2];
        std::memcpy(a, s, 16);
        std::memcpy(b, s + n - 16, 16);
        std::memcpy(d, a, 16);
        std::memcpy(d + n - 16, b, 16);
    } else {
        std::memcpy(d, s, n);
    }
}

struct Slot {
    Container* c = nullptr;
    int member = 0;   // 0 the host (data file or host key), i member i
    Cursor cursor;
};

// The kit's error number: set_error returns its argument, fail() returns it
// for calls that return a status, so that `return fail(n);` reads plainly.
inline int kit_error = 0;
inline int set_error(int number) {
    kit_error = number;
    return number;
}
inline int fail(int number) { return set_error(number); }
// The same for calls that return a position: 0.
inline IsamPos no_position(int number) {
    set_error(number);
    return 0;
}

// The slot of a file or key number, nullptr (error 22 or 26 set) when it is out
// of range or not open. The table as isam_init made it (kit.cpp owns it; no
// slots while the kit is not ready).
inline Slot* kit_slots = nullptr;
inline unsigned kit_slot_count = 0;
Slot* refuse_slot(int number);
// Every 4096 calls, whether memory has grown too short for the files mapped
// (kit.cpp).
inline unsigned kit_calls = 0;
void watch_paging();
inline Slot* open_slot(int number) {
    if ((++kit_calls & 4095) == 0) watch_paging();
    if (static_cast<unsigned>(number) < kit_slot_count && kit_slots[number].c) return &kit_slots[number];
    return refuse_slot(number);
}
// A data file of the given kind open as `file`, else nullptr with the error set.
inline Container* data_file(int file, int kind) {
    Slot* s = open_slot(file);
    if (!s) return nullptr;
    if (s->member != 0 || s->c->hd.blocks[0].kind != kind) {
        set_error(ISAM_WRONG_KIND);
        return nullptr;
    }
    return s->c;
}
// Every slot of the table, for opening and closing.
std::vector<Slot>& slot_table();
bool kit_ready();

// Computes the key capacities of every header block after reading or defining them.
void compute_shapes(Container& c);
// Read-ahead for sequential reading. Each step notes the position it hands
// out; prefetch_records asks the processor to fetch the records of the first
// `count` entries of a leaf in each open data file that read the record of the
// key handed out before (so a walk over keys only, or one that reads another
// file, fetches nothing in vain).
inline IsamPos kit_handed = 0;
inline void note_handed(IsamPos pos) { kit_handed = pos; }
void prefetch_records(const std::uint8_t* leaf, const KeyShape& shape, int count);
// Keeps the list of open data files for it.
void note_open(Container* c, bool open);
// Header block i of c written back into the file.
void put_block(Container& c, int i);
// Before the first change of an unshared opening: the update mark 99 on disk
// (synced), where it stays until the file is closed.
int begin_update(Container& c);

// ---- Writes (write.cpp) ----
// Every change of a shared opening belongs to a write: the files it changes
// are locked against every other program (an exclusive lock on each file's
// lock byte, taken in one order by everyone), their headers are read again,
// the kit works on a private view of each file, and the commit keeps what it
// overwrites in a journal beside each file before the new bytes reach it (the
// order in journal.h). A write spans calls between isam_begin_write and
// isam_end_write; any other change is a write of its own. An unshared opening
// is the only one with its files: it changes them in place, marked from its
// first change to its close, as before.

// The bytes [pos, pos + length) of c, about to change: noted for the write
// that holds c (kept in its journal at commit); a pointer to them.
std::uint8_t* changed(Container& c, std::uint64_t pos, std::uint64_t length);

// Around each operation that changes a file.
class ChangeScope {
public:
    explicit ChangeScope(Container& c) : c_(c) {}
    ~ChangeScope();
    ChangeScope(const ChangeScope&) = delete;
    ChangeScope& operator=(const ChangeScope&) = delete;
    // 0, or the error that refuses the change: 37 (not writable, the disk
    // refused, another program held the file too long), 41 (a file the write
    // in progress does not hold), or the error of a write that already failed.
    int start();
    // After the operation (its error number set): a write of its own is
    // committed when the operation succeeded, else undone. 0, or 37 when the
    // commit failed (and the change was undone).
    int finish();

private:
    Container& c_;
    bool started_ = false;
    bool finished_ = false;
    int faults_ = 0;
};

// Whether no other program can change c's bytes now: an unshared opening, or
// one held by this program's write or read.
inline bool alone(const Container& c) { return !c.shared || c.write || c.read_held; }

// Around each operation that reads a shared opening outside a write that holds
// it: a shared lock on the lock byte, so that no write is seen half made, and
// the headers read again when another program changed them.
class ReadScope {
public:
    explicit ReadScope(Container& c) : c_(c) {}
    ~ReadScope() {
        if (locked_) unlock();
    }
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;
    // 0, 42 (the lock could not be had), or what refuses the headers.
    int start() { return alone(c_) ? 0 : lock(); }

private:
    int lock();
    void unlock();
    Container& c_;
    bool locked_ = false;
};

// The locks of one file (file_map.h), waited for a while: 0, EAGAIN when another
// program held them too long, or the host errno.
int write_lock(FileMap& m);
void write_unlock(FileMap& m);
int read_lock(FileMap& m);
void read_unlock(FileMap& m);

// On opening: a journal beside the file, or the mark of an interrupted update,
// is settled (the write undone, or its end made good). 0, or the error that
// refuses the file (14: marked and nothing to undo it with).
int settle_on_open(Container& c);
// On closing a shared opening: its journal goes once the file is on disk.
int settle_on_close(Container& c);
// A write still open when the kit stops is undone.
void abandon_write();
// In a process forked from the one that began them: the write and read in
// progress are let go of without a lock or a byte of the files touched, as
// the open files and their locks are the parent's too.
void forget_parents_writes();
// Called with the fault's number before a fault inside a tree ends the program
// or fails the call: the file whose change met it is marked on disk, so that
// every later opening refuses it.
void mark_fault_damage();
// Notes why a write failed (host errno) in which file; returns 37.
int write_failure(int host_errno, const Container& c);

// Before a write of a shared opening grows its file, and before it writes a
// byte past the file's old end: the write's view shows the file itself from
// the first page boundary there on (any byte written there before would be
// lost). 0 or 37.
int share_growth(Container& c);

// Carves `size` bytes from the logical end, growing the file by its growth
// step; *pos is the new item's position. 0, 39 (over 32 bits) or 37 (why in
// write_failure).
int carve(Container& c, std::uint32_t size, IsamPos* pos);

// Inconsistency inside a tree: leaves the operation at once (caught by the API
// functions, which pass the number to the fatal handler).
struct TreeFault {
    int number;
};
[[noreturn]] void tree_fault(int number);
// Ends the program (or calls the handler, then fails the call with `number`).
int tree_fatal(int number);
// How many faults inside a tree have reached tree_fatal so far.
int tree_faults();

// Fatal numbers.
constexpr int fatal_node_position = 201;  // node outside the file or misplaced
constexpr int fatal_node_header = 202;    // leaf flag, member, count or bytes used
constexpr int fatal_tree_walk = 203;      // too deep, or links that never end
constexpr int fatal_parent_entry = 204;   // a split node has no entry in its parent
constexpr int fatal_space_node = 205;     // space index node without its 0xFBFB header

// Runs body(); a TreeFault inside becomes the fatal exit, or (when a handler
// returns) the result `failure` with the fault's number as the error.
template <class R, class F>
R guarded(R failure, F body) {
    try {
        return body();
    } catch (const TreeFault& f) {
        tree_fatal(f.number);
        return failure;
    }
}
// The same for calls that return a status: the fault's number.
template <class F>
int guarded_status(F body) {
    try {
        return body();
    } catch (const TreeFault& f) {
        return tree_fatal(f.number);
    }
}

// An operation that changes c: body() runs (guarded) inside a ChangeScope and
// sets the error number; `failure` when the change is refused or its write
// cannot be committed.
template <class R, class F>
R changing_op(Container& c, R failure, F body) {
    ChangeScope scope(c);
    if (int r = scope.start()) {
        set_error(r);
        return failure;
    }
    R result = guarded(failure, body);
    if (int r = scope.finish()) {
        set_error(r);
        return failure;
    }
    return result;
}
template <class F>
int changing_status(Container& c, F body) {
    ChangeScope scope(c);
    if (int r = scope.start()) return fail(r);
    int status = guarded_status(body);
    if (int r = scope.finish()) return fail(r);
    return status;
}
// An operation that reads c: body() runs (guarded) inside a ReadScope.
template <class R, class F>
R reading_op(Container& c, R failure, F body) {
    ReadScope scope(c);
    if (int r = scope.start()) {
        set_error(r);
        return failure;
    }
    return guarded(failure, body);
}
template <class F>
int reading_status(Container& c, F body) {
    ReadScope scope(c);
    if (int r = scope.start()) return fail(r);
    return guarded_status(body);
}
