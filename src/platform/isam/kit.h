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
// Before the first change of an opening: the update mark 99 goes on disk,
// unless the opening is shared.
int begin_update(Container& c);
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
