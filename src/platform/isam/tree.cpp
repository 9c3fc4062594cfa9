// Reading a tree: checked node access, the search within a node, the descent
// from the root and the seeks of the find operations.
#include "platform/isam/tree.h"

#include <cstring>

// Allows as many visits as nodes could fit in the file, plus some slack: room for 100 nodes gives
// 100 + 2 * max_tree_depth. Links that form a ring therefore end in a fault, not an endless loop.
WalkBudget::WalkBudget(const Tree& t) : left(std::uint64_t{t.c->hd.blocks[0].logical_end} / isam_node_size + 2 * max_tree_depth) {}

void WalkBudget::spend() {
    if (left == 0) tree_fault(fatal_tree_walk);
    --left;
}

NodeRef load_node(const Tree& t, IsamPos pos) {
    const Container& c = *t.c;
    std::uint64_t end = std::uint64_t{pos} + isam_node_size - 1;
    if (end > c.hd.blocks[0].logical_end || end >= c.map.size) tree_fault(fatal_node_position);
    if (t.in_spaces) {
        if (pos < c.hd.area + space_header_size) tree_fault(fatal_node_position);
        SpaceHeader s = decode_space(c.base + pos - space_header_size);
        if (s.mark != space_node || s.space_length != isam_node_size) tree_fault(fatal_space_node);
    } else if (pos < c.hd.area || pos % isam_node_size != 0) {
        tree_fault(fatal_node_position);
    }
    NodeRef n;
    n.pos = pos;
    n.p = c.base + pos;
    // The whole node at once: a search then waits for one fetch from memory
    // instead of one for each entry it halves to.
#pragma GCC unroll 8
    for (int line = 0; line < isam_node_size; line += 64) __builtin_prefetch(n.p + line);
    n.h = decode_node(n.p);
    int member = c.hd.blocks[static_cast<std::size_t>(t.block)].member_number;
    bool leaf = n.h.leaf == 1;
    int limit = leaf ? t.shape.leaf_byte_limit : t.shape.node_byte_limit;
    if (n.h.leaf > 1 || n.h.member != member || n.h.bytes_used != n.h.count * t.entry_size(leaf) ||
        n.h.bytes_used > limit || (!leaf && n.h.count == 0))
        tree_fault(fatal_node_header);
    return n;
}

namespace {

static_assert(node_header_size > 8 && node_header_size <= 16);

// The node header at p as two overlapping words.
void header_words(const std::uint8_t* p, std::uint64_t* words) {
    std::memcpy(&words[0], p, 8);
    std::memcpy(&words[1], p + node_header_size - 8, 8);
}

// What the checks of load_node depend on, besides the node's position (the
// area before the first node stays as the opening found it: refresh refuses
// headers with another number of blocks).
bool same_check(const Tree& t, const LeafCheck& k, IsamPos pos) {
    const Container& c = *t.c;
    if (k.base != c.base || k.pos != pos || k.logical_end != c.hd.blocks[0].logical_end ||
        k.map_size != c.map.size || t.in_spaces ||
        k.member != c.hd.blocks[static_cast<std::size_t>(t.block)].member_number ||
        k.key_length != t.shape.key_length || k.duplicates != t.shape.duplicates)
        return false;
    std::uint64_t now[2];
    header_words(c.base + pos, now);
    return now[0] == k.header[0] && now[1] == k.header[1];
}

// load_node for a leaf a step comes back to: its checks are skipped while
// *check shows that nothing they depend on has changed since they passed
// (*check updated after each full check).
NodeRef load_checked(const Tree& t, IsamPos pos, LeafCheck* check) {
    if (same_check(t, *check, pos)) {
        NodeRef n;
        n.pos = pos;
        n.p = t.c->base + pos;
        n.h = decode_node(n.p);
        return n;
    }
    NodeRef n = load_node(t, pos);
    const Container& c = *t.c;
    check->base = c.base;
    check->pos = pos;
    check->logical_end = c.hd.blocks[0].logical_end;
    check->map_size = c.map.size;
    check->member = c.hd.blocks[static_cast<std::size_t>(t.block)].member_number;
    check->key_length = t.shape.key_length;
    check->duplicates = t.shape.duplicates;
    header_words(n.p, check->header);
    return n;
}

}  // namespace

const std::uint8_t* entry_key(const Tree& t, const NodeRef& n, int i) {
    return node_entry_key(n.p, t.shape, n.h.leaf == 1, i);
}

IsamPos entry_position(const Tree& t, const NodeRef& n, int i) {
    return node_entry_position(n.p, t.shape, n.h.leaf == 1, i);
}

std::uint8_t* leaf_high_key(const Tree& t, const NodeRef& n) { return n.p + leaf_high_key_offset(t.shape); }

namespace {

// The halving of node_search over entries first, first + size, ...; below(e)
// tells whether the entry at e lies before the key sought.
template <class Below>
int search_entries(const std::uint8_t* first, int size, int count, Below below) {
    int lo = 0, hi = count;
    while (hi - lo > 3) {
        int mid = (lo + hi) / 2;
        if (below(first + mid * size))
            lo = mid + 1;
        else
            hi = mid;
    }
    while (lo < hi && below(first + lo * size)) ++lo;
    return lo;
}

std::uint64_t word_high_first(const std::uint8_t* p) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    return __builtin_bswap64(w);
}

}  // namespace

int node_search(const Tree& t, const NodeRef& n, const std::uint8_t* key, bool strict) {
    const std::size_t k = static_cast<std::size_t>(t.k());
    const int size = t.entry_size(n.h.leaf == 1);
    const std::uint8_t* first = node_entry_key(n.p, t.shape, n.h.leaf == 1, 0);
    if (k >= 8 && k <= 16) {
        // The key sought as two words in key order, taken once: its first
        // eight bytes and its last eight (compare_keys' order).
        const std::uint64_t head = word_high_first(key), tail = word_high_first(key + k - 8);
        return search_entries(first, size, n.h.count, [&](const std::uint8_t* e) {
            const std::uint64_t h = word_high_first(e);
            if (h != head) return h < head;
            const std::uint64_t l = word_high_first(e + k - 8);
            return strict ? l <= tail : l < tail;
        });
    }
    return search_entries(first, size, n.h.count, [&](const std::uint8_t* e) {
        int r = compare_keys(e, key, k);
        return strict ? r <= 0 : r < 0;
    });
}

NodeRef descend(const Tree& t, const std::uint8_t* key, TreePath* path) {
    WalkBudget budget(t);
    std::size_t k = static_cast<std::size_t>(t.k());
    IsamPos pos = t.root();
    path->depth = 0;
    for (;;) {
        budget.spend();
        NodeRef n = load_node(t, pos);
        if (n.h.leaf) {
            // Beyond the leaf's high key: the key lies to the right.
            if (n.h.right != 0 && compare_keys(key, leaf_high_key(t, n), k) > 0) {
                pos = n.h.right;
                continue;
            }
            path->nodes[path->depth] = pos;
            return n;
        }
        int i = node_search(t, n, key, false);
        if (i == n.h.count) {
            if (n.h.right == 0) tree_fault(fatal_node_header);
            pos = n.h.right;
            continue;
        }
        if (path->depth == max_tree_depth) tree_fault(fatal_tree_walk);
        path->nodes[path->depth] = pos;
        path->index[path->depth] = i;
        ++path->depth;
        pos = entry_position(t, n, i);
    }
}

namespace {

void prefetch_node(const Tree& t, IsamPos pos) {
    if (pos != 0 && std::uint64_t{pos} + isam_node_size <= t.c->map.size)
        for (int line = 0; line < isam_node_size; line += 64) __builtin_prefetch(t.c->base + pos + line);
}

// The records of the keys of the leaf at pos, fetched for the steps to come
// (nothing when the node does not look like a leaf of this key: a fault is
// found by the walk that reaches it, not by the read-ahead).
void prefetch_leaf_records(const Tree& t, IsamPos pos) {
    if (pos == 0 || std::uint64_t{pos} + isam_node_size > t.c->map.size) return;
    const std::uint8_t* p = t.c->base + pos;
    const NodeHeader h = decode_node(p);
    if (h.leaf != 1 || h.bytes_used != h.count * t.entry_size(true) || h.bytes_used > t.shape.leaf_byte_limit) return;
    prefetch_records(p, t.shape, h.count);
}

// Entry i of leaf n as the step's hit, its key copied to out, with the
// read-ahead of the steps to come.
TreeHit hit_within(const Tree& t, const NodeRef& n, int i, bool forward, std::uint8_t* out) {
    if (out) copy_bytes(out, node_entry_key(n.p, t.shape, true, i), static_cast<std::size_t>(t.k()));
    // Entering a leaf, its neighbour is fetched while this one is read; half
    // way through it, the records of the neighbour's keys.
    const IsamPos beside = forward ? n.h.right : n.h.left;
    if (i == (forward ? 1 : n.h.count - 2)) prefetch_node(t, beside);
    if (i == n.h.count / 2) prefetch_leaf_records(t, beside);
    return TreeHit{node_entry_position(n.p, t.shape, true, i), n.pos, i};
}

TreeHit hit_at(const Tree& t, const NodeRef& n, int i, std::uint8_t* out) {
    if (out) copy_bytes(out, entry_key(t, n, i), static_cast<std::size_t>(t.k()));
    return TreeHit{entry_position(t, n, i), n.pos, i};
}

// From leaf `pos` on (forward: its first entry on; else its last entry back),
// passing over empty leaves.
TreeHit scan_from(const Tree& t, IsamPos pos, bool forward, std::uint8_t* out) {
    WalkBudget budget(t);
    while (pos != 0) {
        budget.spend();
        NodeRef n = load_node(t, pos);
        if (!n.h.leaf) tree_fault(fatal_node_header);
        if (n.h.count > 0) return hit_at(t, n, forward ? 0 : n.h.count - 1, out);
        pos = forward ? n.h.right : n.h.left;
    }
    // The chain ended without an entry; position 0 tells the caller there is no such key.
    return TreeHit{};
}

// The leftmost or rightmost leaf.
IsamPos edge_leaf(const Tree& t, bool left) {
    WalkBudget budget(t);
    IsamPos pos = t.root();
    for (int depth = 0;; ++depth) {
        budget.spend();
        NodeRef n = load_node(t, pos);
        if (n.h.leaf) return pos;
        if (depth == max_tree_depth) tree_fault(fatal_tree_walk);
        // Going only through first or last entries leads to the edge. The depth test above stops a
        // damaged tree whose inner nodes never reach a leaf.
        pos = entry_position(t, n, left ? 0 : n.h.count - 1);
    }
}

}  // namespace

TreeHit tree_step_within(const Tree& t, IsamPos leaf, int index, bool forward, std::uint8_t* out) {
    NodeRef n;
    n.pos = leaf;
    n.p = t.c->base + leaf;
    n.h = decode_node(n.p);
    const int i = index + (forward ? 1 : -1);
    if (i < 0 || i >= n.h.count || n.h.count > t.shape.leaf_capacity) return TreeHit{};
    return hit_within(t, n, i, forward, out);
}

TreeHit tree_seek(const Tree& t, Seek how, const std::uint8_t* key, std::uint8_t* out) {
    if (t.root() == 0) return TreeHit{};
    if (how == Seek::first) return scan_from(t, edge_leaf(t, true), true, out);
    if (how == Seek::last) return scan_from(t, edge_leaf(t, false), false, out);
    TreePath path;
    NodeRef leaf = descend(t, key, &path);
    if (how == Seek::lt) {
        int i = node_search(t, leaf, key, false) - 1;
        return i >= 0 ? hit_at(t, leaf, i, out) : scan_from(t, leaf.h.left, false, out);
    }
    int i = node_search(t, leaf, key, how == Seek::gt);
    return i < leaf.h.count ? hit_at(t, leaf, i, out) : scan_from(t, leaf.h.right, true, out);
}

TreeHit tree_step(const Tree& t, const TreeHit& hit, const std::uint8_t* key, bool forward, std::uint8_t* out,
                  LeafCheck* check) {
    const std::size_t k = static_cast<std::size_t>(t.k());
    TreeHit next;
    NodeRef n;
    if (hit.leaf != 0) n = load_checked(t, hit.leaf, check);
    // A leaf (load_node lets no leaf flag above 1 through) still holding the key.
    if (hit.leaf != 0 && n.h.leaf && hit.index < n.h.count &&
        compare_keys(node_entry_key(n.p, t.shape, true, hit.index), key, k) == 0) {
        int i = hit.index + (forward ? 1 : -1);
        if (i >= 0 && i < n.h.count) return hit_within(t, n, i, forward, out);
        next = scan_from(t, forward ? n.h.right : n.h.left, forward, out);
    } else {
        next = tree_seek(t, forward ? Seek::gt : Seek::lt, key, out);
    }
    // Links that lead back (a leaf linked to itself or to one before it) would
    // hand out the same keys again and again.
    if (next.pos != 0) {
        int order = compare_keys(out, key, k);
        if (forward ? order <= 0 : order >= 0) tree_fault(fatal_tree_walk);
    }
    return next;
}
