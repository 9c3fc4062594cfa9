// Changing a tree: adding with splits up to a new root, and removing (nodes are
// never merged or freed).
#include <cstring>

#include "platform/isam/tree.h"

namespace {

// A path holds at most max_tree_depth + 1 nodes, each of which may split, and a splitting root
// needs one node more: 41 + 1 = 42.
constexpr int max_new_nodes = max_tree_depth + 2;

void write_node_header(NodeRef& n) { encode_node(n.h, n.p); }

// A node about to change: its bytes belong to the write.
NodeRef& changing(Tree& t, NodeRef& n) {
    changed(*t.c, n.pos, isam_node_size);
    return n;
}

// A new, empty node carved from the end of the file (inside a 0xFBFB space in a
// variable-length data file).
int new_node(Tree& t, IsamPos* pos) {
    Container& c = *t.c;
    std::uint32_t size = isam_node_size + (t.in_spaces ? space_header_size : 0);
    IsamPos p = 0;
    if (int r = carve(c, size, &p)) return r;
    std::uint8_t* at = changed(c, p, size);
    if (t.in_spaces) {
        // The space header goes in front, and the position handed back lies behind it, so that
        // links in the tree point at the node itself.
        encode_space(SpaceHeader{space_node, isam_node_size, isam_node_size}, at);
        p += space_header_size;
        at += space_header_size;
    }
    std::memset(at, 0, isam_node_size);
    *pos = p;
    return 0;
}

// Sets up the header in memory only. The caller still has to fill in count, bytes_used and links
// and then write it, directly or through put_entries.
NodeRef init_node(Tree& t, IsamPos pos, bool leaf) {
    NodeRef n;
    n.pos = pos;
    n.p = changed(*t.c, pos, isam_node_size);
    n.h = NodeHeader{};
    n.h.leaf = leaf ? 1 : 0;
    n.h.member = static_cast<std::uint8_t>(t.c->hd.blocks[static_cast<std::size_t>(t.block)].member_number);
    return n;
}

void set_root(Tree& t, IsamPos pos) {
    t.c->hd.blocks[static_cast<std::size_t>(t.block)].root = pos;
    put_block(*t.c, t.block);
}

// Entries of one node with one more inserted, before they are put back.
struct Entries {
    // Room for more than one full node, since a splitting node has one entry more than it may
    // hold.
    std::uint8_t bytes[2 * isam_node_size];
    int count = 0;
    int size = 0;
};

// Builds the new order outside the node, so that it can be put back into one node or cut over two
// without overwriting entries still needed. With A, C and `at` 1, entry B gives A, B, C.
void fill_entries(const NodeRef& n, int size, int at, const std::uint8_t* entry, Entries* e) {
    const std::uint8_t* src = n.p + node_header_size;
    std::size_t before = static_cast<std::size_t>(at * size);
    std::size_t after = static_cast<std::size_t>((n.h.count - at) * size);
    std::memcpy(e->bytes, src, before);
    std::memcpy(e->bytes + before, entry, static_cast<std::size_t>(size));
    std::memcpy(e->bytes + before + size, src + before, after);
    e->count = n.h.count + 1;
    e->size = size;
}

// Writes the node header as well, so links in n.h have to be set before this call.
void put_entries(NodeRef& n, const Entries& e, int from, int count) {
    std::memcpy(n.p + node_header_size, e.bytes + from * e.size, static_cast<std::size_t>(count * e.size));
    n.h.count = static_cast<std::uint16_t>(count);
    n.h.bytes_used = static_cast<std::uint16_t>(count * e.size);
    write_node_header(n);
}

// A leaf entry of a tree with duplicates is the key alone; all other entries start with a 4-byte
// position.
const std::uint8_t* entries_key(const Tree& t, const Entries& e, int i, bool leaf) {
    const std::uint8_t* p = e.bytes + i * e.size;
    return leaf && t.shape.duplicates ? p : p + 4;
}

// Asks whether one more entry would pass the limit, so n.h.count must still be the count before
// the insertion. With entries of 10 bytes and a limit of 100, 9 entries leave room and 10 do not.
bool overflows(const Tree& t, const NodeRef& n) {
    bool leaf = n.h.leaf == 1;
    int limit = leaf ? t.shape.leaf_byte_limit : t.shape.node_byte_limit;
    return (n.h.count + 1) * t.entry_size(leaf) > limit;
}

// How many new nodes adding to the leaf of `path` needs: one per node that
// splits, and a new root when the root splits.
int nodes_needed(const Tree& t, const TreePath& path) {
    // Goes up from the leaf and stops at the first node with room. At depth 2, a full leaf and
    // parent under a root with room need 2 nodes; three full nodes need 3 + 1 = 4. insert_at
    // decides by the same test, so it uses up exactly this many.
    int needed = 0;
    for (int l = path.depth; l >= 0; --l) {
        if (!overflows(t, load_node(t, path.nodes[l]))) return needed;
        ++needed;
    }
    return needed + 1;
}

void make_entry(const Tree& t, bool leaf, IsamPos pos, const std::uint8_t* key, std::uint8_t* out) {
    std::size_t k = static_cast<std::size_t>(t.k());
    if (leaf && t.shape.duplicates) {
        std::memcpy(out, key, k);
        return;
    }
    put_u32(out, pos);
    std::memcpy(out + 4, key, k);
}

// Index in `parent` of the entry that points to `child`.
int child_index(const Tree& t, const NodeRef& parent, int hint, IsamPos child) {
    // The hint is the entry descended through, normally still right; the scan covers the case
    // where it is not, and a parent without the child is a fault.
    if (hint < parent.h.count && entry_position(t, parent, hint) == child) return hint;
    for (int i = 0; i < parent.h.count; ++i)
        if (entry_position(t, parent, i) == child) return i;
    tree_fault(fatal_parent_entry);
}

// Inserts entry at `at` of node path.nodes[level], splitting up the path as
// needed with the nodes carved beforehand.
void insert_at(Tree& t, const TreePath& path, int level, int at, const std::uint8_t* entry, const IsamPos* spare) {
    std::size_t k = static_cast<std::size_t>(t.k());
    std::uint8_t carry[4 + isam_max_key];
    // Each turn handles one node. After a split, `at` and `entry` are set anew to describe the
    // insertion its parent needs.
    for (;; --level) {
        NodeRef n = load_node(t, path.nodes[level]);
        changing(t, n);
        bool leaf = n.h.leaf == 1;
        Entries e;
        fill_entries(n, t.entry_size(leaf), at, entry, &e);
        if (!overflows(t, n)) {
            put_entries(n, e, 0, e.count);
            return;
        }
        // Split: the first half stays, the rest moves to a new right neighbour.
        int keep = e.count / 2;
        // Of 5 entries, 2 stay and 3 move. The new node takes over n's right link here, before
        // that link is turned to r below.
        NodeRef r = init_node(t, *spare++, leaf);
        r.h.right = n.h.right;
        if (leaf) {
            r.h.left = n.pos;
            // The order matters: r inherits the old high key first, then n's is lowered to the
            // last key it keeps.
            std::memcpy(leaf_high_key(t, r), leaf_high_key(t, n), k);
            std::memcpy(leaf_high_key(t, n), entries_key(t, e, keep - 1, true), k);
            // The leaf that followed n must now point back to r, or the backward chain would skip
            // the new leaf.
            if (n.h.right != 0) {
                NodeRef after = load_node(t, n.h.right);
                after.h.left = r.pos;
                write_node_header(changing(t, after));
            }
        }
        put_entries(r, e, keep, e.count - keep);
        n.h.right = r.pos;
        put_entries(n, e, 0, keep);
        const std::uint8_t* last = entries_key(t, e, keep - 1, leaf);
        // The root itself has split: the last spare becomes a root with two entries, (n, last key
        // of n) and (r, all 0xFF). The 0xFF key is the highest in a bytewise comparison, so it
        // bounds whatever lies in r. With k = 8, the entries take 2 * 12 = 24 bytes.
        if (level == 0) {
            NodeRef root = init_node(t, *spare, false);
            std::uint8_t* p = root.p + node_header_size;
            put_u32(p, n.pos);
            std::memcpy(p + 4, last, k);
            put_u32(p + 4 + k, r.pos);
            std::memset(p + 8 + k, 0xFF, k);
            root.h.count = 2;
            root.h.bytes_used = static_cast<std::uint16_t>(2 * (k + 4));
            write_node_header(root);
            set_root(t, root.pos);
            return;
        }
        // The parent's entry for n now points to r; (n's last key, n) goes before it.
        NodeRef parent = load_node(t, path.nodes[level - 1]);
        changing(t, parent);
        at = child_index(t, parent, path.index[level - 1], n.pos);
        // The old key still bounds the upper half, so only the child changes. If n was listed
        // under 50 and now ends at 20, the parent gets (20, n) before (50, r). Until the next turn
        // inserts that entry, the parent has none for n.
        put_u32(parent.p + node_header_size + at * (static_cast<int>(k) + 4), r.pos);
        make_entry(t, false, n.pos, last, carry);
        entry = carry;
    }
}

}  // namespace

int tree_add(Tree& t, const std::uint8_t* key, IsamPos pos) {
    std::size_t k = static_cast<std::size_t>(t.k());
    std::uint8_t entry[4 + isam_max_key];
    make_entry(t, true, pos, key, entry);
    if (t.root() == 0) {
        IsamPos p = 0;
        if (int r = new_node(t, &p)) return r;
        NodeRef n = init_node(t, p, true);
        std::memset(leaf_high_key(t, n), 0xFF, k);
        std::memcpy(n.p + node_header_size, entry, static_cast<std::size_t>(t.entry_size(true)));
        n.h.count = 1;
        n.h.bytes_used = static_cast<std::uint16_t>(t.entry_size(true));
        write_node_header(n);
        set_root(t, p);
        return 0;
    }
    TreePath path;
    NodeRef leaf = descend(t, key, &path);
    int at = node_search(t, leaf, key, false);
    if (at < leaf.h.count && compare_keys(entry_key(t, leaf, at), key, k) == 0) return ISAM_KEY_EXISTS;
    IsamPos spare[max_new_nodes] = {};
    int needed = nodes_needed(t, path);
    for (int i = 0; i < needed; ++i)
        if (int r = new_node(t, &spare[i])) return r;
    insert_at(t, path, path.depth, at, entry, spare);
    return 0;
}

IsamPos tree_remove(Tree& t, const std::uint8_t* key, IsamPos pos, bool match_pos) {
    if (t.root() == 0) return 0;
    std::size_t k = static_cast<std::size_t>(t.k());
    TreePath path;
    NodeRef n = descend(t, key, &path);
    int i = node_search(t, n, key, false);
    if (i >= n.h.count || compare_keys(entry_key(t, n, i), key, k) != 0) return 0;
    IsamPos found = entry_position(t, n, i);
    if (match_pos && found != pos) return 0;
    int size = t.entry_size(true);
    changing(t, n);
    std::uint8_t* e = n.p + node_header_size + i * size;
    std::memmove(e, e + size, static_cast<std::size_t>((n.h.count - i - 1) * size));
    --n.h.count;
    n.h.bytes_used = static_cast<std::uint16_t>(n.h.bytes_used - size);
    write_node_header(n);
    return found;
}
