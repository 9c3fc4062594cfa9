// Inside the kit: open containers, the file number table, the error number and
// the chokepoint for inconsistencies found in a tree. Not for other layers.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/isam/file_map.h"
#include "platform/isam/format.h"
#include "platform/isam/headers.h"
#include "platform/isam/isam.h"

struct Container {
    FileMap map;
    ContainerHeaders hd;
    std::vector<KeyShape> shapes;   // capacities of each block's key, computed once
    int number = 0;        // file number of the host
    bool updating = false; // first change of this opening made (mark set when unshared)
    bool written = false;  // something was written: sync on close
    bool damaged = false;  // a change was left by a fault inside a tree: the mark stays
};

// Where the last find on a key number stopped, for next and previous.
struct Cursor {
    bool valid = false;
    std::uint8_t key[isam_max_key] = {};
    IsamPos leaf = 0;
    int index = 0;
};

struct Slot {
    Container* c = nullptr;
    int member = 0;   // 0 the host (data file or host key), i member i
    Cursor cursor;
};

// The kit's error number: set_error returns its argument, fail() returns it
// for calls that return a status, so that `return fail(n);` reads plainly.
int set_error(int number);
inline int fail(int number) { return set_error(number); }
// The same for calls that return a position: 0.
inline IsamPos no_position(int number) {
    set_error(number);
    return 0;
}

// The slot of a file or key number, nullptr (error 22 or 26 set) when it is out
// of range or not open.
Slot* open_slot(int number);
// A data file of the given kind open as `file`, else nullptr with the error set.
Container* data_file(int file, int kind);
// Every slot of the table, for opening and closing.
std::vector<Slot>& slot_table();
bool kit_ready();

// Computes the key capacities of every header block after reading or defining them.
void compute_shapes(Container& c);
// Read-ahead for sequential reading: asks the processor to fetch position pos
// of every open data file, where the record of the next key most likely is.
void prefetch_records(IsamPos pos);
// Keeps the list of open data files for it.
void note_open(Container* c, bool open);
// Header block i of c written back into the file.
void put_block(Container& c, int i);
// Before the first change of an opening: an unshared opening puts the update
// mark 99 on disk (synced), where it stays until the file is closed.
int begin_update(Container& c);

// Around each operation that changes a file, so that a process killed inside
// it leaves a file the next opening refuses. start() is begin_update; on a
// shared opening it also sets the mark 99 for this operation alone (in the
// mapping, which outlives the process), and the scope's end writes the mark
// back 0 on every return path: others open a shared file meanwhile, so it must
// not stay marked between operations. After a fault inside a tree the change
// is half done: the mark stays, through the close, and the fatal exit leaves
// the process with it set.
class UpdateScope {
public:
    explicit UpdateScope(Container& c) : c_(c) {}
    ~UpdateScope();
    UpdateScope(const UpdateScope&) = delete;
    UpdateScope& operator=(const UpdateScope&) = delete;
    int start();   // 0, or 37 (not writable, or the disk refused)

private:
    Container& c_;
    bool started_ = false;
    bool marked_ = false;
    int faults_ = 0;
};

// Carves `size` bytes from the logical end, growing the file by its growth
// step; *pos is the new item's position. 0, 39 (over 32 bits) or 37.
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
