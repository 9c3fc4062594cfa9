// Checking one tree, level by level from the root: every node reached once,
// of one kind per level, with its member number, count and bytes in step and
// within the limits; keys ascending inside and across nodes and within the
// bounds the parent gives; links both ways; high keys as the parents say.
#include <cstring>
#include <vector>

#include "platform/isam/walk.h"

namespace {

// Walks the tree breadth first, so that each node can be held against its neighbours on the level.
// A Pending carries a node's position with the key its parent gave; Level::node_at vets that
// position before walk_tree decodes anything there. Entries of index nodes become the list for the
// next level, entries of leaves go to on_key. A bad position, node kind, count or depth ends the
// walk, while wrong links, keys or member numbers are reported and the walk goes on.
struct Pending {
    IsamPos pos;
    std::vector<std::uint8_t> upper;   // the parent's entry key
};

struct Level {
    Walk& walk;
    int block;
    KeyShape shape;
    bool in_spaces;
    int member;

    // The node at pos, when it is a node the file can hold.
    const std::uint8_t* node_at(IsamPos pos) {
        std::uint64_t end = std::uint64_t{pos} + isam_node_size - 1;
        if (pos == 0 || end > walk.logical_end() || end >= walk.size || pos < walk.hd.area) {
            walk.fault("key %d: node %u lies outside the file", block, pos);
            return nullptr;
        }
        // In a file of variable kind a node sits inside a space, so the header just before pos
        // must bear the node mark and the exact node length; elsewhere nodes lie on multiples of
        // the node size.
        if (in_spaces) {
            SpaceHeader s = decode_space(walk.base + pos - space_header_size);
            if (pos < walk.hd.area + space_header_size || s.mark != space_node || s.space_length != isam_node_size) {
                walk.fault("space index node %u has no 0xFBFB space header", pos);
                return nullptr;
            }
        } else if (pos % isam_node_size != 0) {
            walk.fault("key %d: node %u is not at a node boundary", block, pos);
            return nullptr;
        }
        // The set belongs to the Walk, not the tree, so this also catches a node shared by two
        // trees, and a loop of links cannot run on.
        if (!walk.nodes_seen.insert(pos).second) {
            walk.fault("key %d: node %u is reached twice", block, pos);
            return nullptr;
        }
        return walk.base + pos;
    }
};

}  // namespace

void walk_tree(Walk& walk, int block, const std::function<void(const std::uint8_t*, IsamPos)>& on_key) {
    const IsamHeader& h = walk.hd.blocks[static_cast<std::size_t>(block)];
    Level lv{walk, block, key_shape(h.key_length, h.duplicates != 0), walk.hd.blocks[0].kind == isam_kind_variable,
             h.member_number};
    if (h.root == 0) return;
    const std::size_t k = static_cast<std::size_t>(h.key_length);
    // The root has no parent, so its bound is k bytes of 0xFF: no key compares above it, and the
    // root's own high key must equal it.
    std::vector<Pending> level{{h.root, std::vector<std::uint8_t>(k, 0xFF)}};
    for (int depth = 0; !level.empty(); ++depth) {
        if (depth > 40) return walk.fault("key %d: the tree is deeper than 40 levels", block);
        std::vector<Pending> next;
        int level_kind = -1;
        IsamPos previous = 0;
        std::vector<std::uint8_t> last_key;   // highest key so far on this level
        for (std::size_t n = 0; n < level.size(); ++n) {
            IsamPos pos = level[n].pos;
            const std::uint8_t* p = lv.node_at(pos);
            if (!p) return;
            NodeHeader nh = decode_node(p);
            bool leaf = nh.leaf == 1;
            if (nh.leaf > 1) return walk.fault("key %d: node %u has leaf flag %d", block, pos, nh.leaf);
            if (level_kind >= 0 && level_kind != nh.leaf)
                return walk.fault("key %d: node %u is not of the kind of its level", block, pos);
            level_kind = nh.leaf;
            if (nh.member != lv.member) walk.fault("key %d: node %u has member number %d", block, pos, nh.member);
            int size = entry_size(lv.shape, leaf);
            int limit = leaf ? lv.shape.leaf_byte_limit : lv.shape.node_byte_limit;
            // An empty leaf passes, an empty index node does not: the high key is read below from
            // entry count - 1.
            if (nh.bytes_used != nh.count * size || nh.bytes_used > limit || (!leaf && nh.count == 0))
                return walk.fault("key %d: node %u has count %d and bytes used %d", block, pos, nh.count, nh.bytes_used);
            IsamPos want_right = n + 1 < level.size() ? level[n + 1].pos : 0;
            if (nh.right != want_right)
                walk.fault("key %d: node %u links right to %u, not %u", block, pos, nh.right, want_right);
            if (leaf && nh.left != previous)
                walk.fault("key %d: leaf %u links left to %u, not %u", block, pos, nh.left, previous);
            previous = pos;
            const std::vector<std::uint8_t>& upper = level[n].upper;
            for (int i = 0; i < nh.count; ++i) {
                const std::uint8_t* key = node_entry_key(p, lv.shape, leaf, i);
                IsamPos ref = node_entry_position(p, lv.shape, leaf, i);
                // Equal keys fault too. With parent keys 20 and 40, the first child may hold 5 and
                // 20; last_key is then 20, so the second child must start above 20.
                if (!last_key.empty() && std::memcmp(key, last_key.data(), k) <= 0)
                    walk.fault("key %d: node %u entry %d is out of key order", block, pos, i);
                if (std::memcmp(key, upper.data(), k) > 0)
                    walk.fault("key %d: node %u entry %d is above its parent's key", block, pos, i);
                last_key.assign(key, key + k);
                // Only reported here: in an index node the zero still goes into next, where
                // node_at refuses it and ends the walk.
                if (ref == 0) walk.fault("key %d: node %u entry %d has position 0", block, pos, i);
                if (leaf)
                    on_key(key, ref);
                else
                    next.push_back(Pending{ref, std::vector<std::uint8_t>(key, key + k)});
            }
            // A leaf stores its high key in a field of its own; in an index node the last entry
            // serves.
            const std::uint8_t* high = leaf ? p + leaf_high_key_offset(lv.shape)
                                            : node_entry_key(p, lv.shape, false, nh.count - 1);
            if (std::memcmp(high, upper.data(), k) != 0)
                walk.fault("key %d: node %u has a high key other than its parent's", block, pos);
            // Keys of the next node must lie above this node's high key.
            last_key.assign(high, high + k);
        }
        // A level of leaves adds nothing to next, which ends the loop.
        level.swap(next);
    }
}
