// The B-tree of one key: a key of an index file, or the space index of a
// variable-length data file (whose nodes live in 0xFBFB spaces). Node layout
// in format.h. Every inconsistency found on the way is a tree_fault.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/isam/kit.h"

struct Tree {
    Container* c = nullptr;
    int block = 0;        // header block holding the root and the capacities
    KeyShape shape;
    bool in_spaces = false;

    int k() const { return shape.key_length; }
    int entry_size(bool leaf) const { return ::entry_size(shape, leaf); }
    IsamPos root() const { return c->hd.blocks[static_cast<std::size_t>(block)].root; }
};

// The tree of header block `block` of c (0 in a variable-length data file).
inline Tree tree_of(Container& c, int block) {
    Tree t;
    t.c = &c;
    t.block = block;
    t.shape = c.shapes[static_cast<std::size_t>(block)];
    t.in_spaces = c.hd.blocks[0].kind == isam_kind_variable;
    return t;
}

// Key order: unsigned bytes, first byte first, over k bytes (memcmp's sign),
// eight bytes at a time; a tail shorter than eight as the last eight bytes
// (the bytes before the tail, already found equal, do not change the order).
inline int compare_keys(const std::uint8_t* a, const std::uint8_t* b, std::size_t k) {
    auto order8 = [](const std::uint8_t* p, const std::uint8_t* q) {
        std::uint64_t x, y;
        std::memcpy(&x, p, 8);
        std::memcpy(&y, q, 8);
        if (x == y) return 0;
        return __builtin_bswap64(x) < __builtin_bswap64(y) ? -1 : 1;
    };
    std::size_t i = 0;
    for (; i + 8 <= k; i += 8)
        if (int r = order8(a + i, b + i)) return r;
    if (i == k) return 0;
    if (k >= 8) return order8(a + k - 8, b + k - 8);
    for (; i < k; ++i)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    return 0;
}

// A node in the file, checked: position, header, member, count and bytes.
struct NodeRef {
    IsamPos pos = 0;
    std::uint8_t* p = nullptr;
    NodeHeader h;
};
NodeRef load_node(const Tree& t, IsamPos pos);

// Entry i of a node: its key and its child or record position.
const std::uint8_t* entry_key(const Tree& t, const NodeRef& n, int i);
IsamPos entry_position(const Tree& t, const NodeRef& n, int i);
std::uint8_t* leaf_high_key(const Tree& t, const NodeRef& n);
// First entry whose key is not below `key` (strict: above it), count if none;
// the range is halved until at most three entries remain.
int node_search(const Tree& t, const NodeRef& n, const std::uint8_t* key, bool strict);

// Nodes from the root to the leaf where `key` belongs; index[l] is the entry
// of nodes[l] that was descended through (l < depth), nodes[depth] the leaf,
// which descend returns loaded.
constexpr int max_tree_depth = 40;
struct TreePath {
    IsamPos nodes[max_tree_depth + 1] = {};
    int index[max_tree_depth + 1] = {};
    int depth = 0;
};
NodeRef descend(const Tree& t, const std::uint8_t* key, TreePath* path);

// Bounds every walk through a tree by the number of nodes the file can hold, so
// that links in a circle end in a fault instead of a loop.
struct WalkBudget {
    explicit WalkBudget(const Tree& t);
    void spend();
    std::uint64_t left;
};

// Where a find stopped: the record position (0 = none), the leaf and entry.
struct TreeHit {
    IsamPos pos = 0;
    IsamPos leaf = 0;
    int index = 0;
};
enum class Seek { ge, gt, lt, first, last };
// The entry found (key copied to out, when not null).
TreeHit tree_seek(const Tree& t, Seek how, const std::uint8_t* key, std::uint8_t* out);
// The entry after (forward) or before the one at hit/key, which the caller
// found earlier; uses the hit while it still holds that key, and reads ahead
// (the next leaf, the records of its keys); `check` is the cursor's
// (load_checked in tree.cpp).
TreeHit tree_step(const Tree& t, const TreeHit& hit, const std::uint8_t* key, bool forward, std::uint8_t* out,
                  LeafCheck* check);

// The entry after (forward) or before entry `index` of the leaf at `leaf`, when
// it lies in the same leaf (else a hit with position 0), reading ahead as
// tree_step does. Only for a leaf found sound by a find or step since which
// nothing has changed (kit_changes) and no other program could change it: its
// header and entries are taken as they are.
TreeHit tree_step_within(const Tree& t, IsamPos leaf, int index, bool forward, std::uint8_t* out);

// Adds an entry; 0, 2 (already there), or a carving error (nothing changed).
int tree_add(Tree& t, const std::uint8_t* key, IsamPos pos);
// Removes the entry of key (with position pos when match_pos); its position,
// 0 when there is none.
IsamPos tree_remove(Tree& t, const std::uint8_t* key, IsamPos pos, bool match_pos);
