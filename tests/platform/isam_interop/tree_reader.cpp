// One key's tree, level by level from the root, then its leaves along the links.
#include "platform/isam_interop/tree_reader.h"

#include <algorithm>
#include <set>

#include "platform/isam_interop/le.h"

// Index node (512 bytes)
//   OFFSET SIZE  FIELD
//        0    4  right link: next node on this level, 0 = none
//        4    4  left link: previous leaf, 0 = none (leaves only)
//        8    2  entry count
//       10    2  bytes used by the entries
//       12    1  leaf flag: 1 leaf, 0 inner
//       13    1  member number of the key
//       14  498  entries
// Entries (k = key length):
//   inner:                4-byte child position, k-byte key (highest key below it)
//   leaf, unique key:     4-byte record position, k-byte key
//   leaf, duplicates:     k-byte key whose last 4 bytes are the position, high first
//   high key of a leaf:   k bytes at entry offset leaf byte limit (all 0xFF rightmost)

namespace {

struct Bound {
  Bytes low;   // keys are above this; empty = no lower bound
  Bytes high;  // keys are at most this
};

bool below(const Bytes& a, const Bytes& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end());
}

Bytes all_ff(int k) { return Bytes(k, 0xFF); }

// One level: checks each node, and returns the child level (empty at the leaves).
std::vector<std::uint32_t> check_level(const std::vector<std::uint32_t>& level,
                                       const std::vector<Bound>& bounds, const TreeShape& s,
                                       const NodeAt& node_at, std::vector<Bound>& child_bounds,
                                       bool& leaves, Findings& f) {
  std::vector<std::uint32_t> children;
  child_bounds.clear();
  const int k = s.key_length;
  for (std::size_t i = 0; i < level.size(); ++i) {
    const std::uint32_t pos = level[i];
    const std::uint8_t* n = node_at(pos);
    if (!n) {
      f.note("member %d: no node can be at %u", s.member, pos);
      continue;
    }
    const std::uint32_t right = get32(n + 0), left = get32(n + 4);
    const int count = get16(n + 8), used = get16(n + 10);
    const int leaf = n[12], member = n[13];
    if (i == 0) leaves = leaf == 1;
    if (leaf != (leaves ? 1 : 0)) f.note("node %u: leaf flag %d on a level of the other kind", pos, leaf);
    if (member != s.member) f.note("node %u: member number %d, expected %d", pos, member, s.member);
    const std::uint32_t want_right = i + 1 < level.size() ? level[i + 1] : 0;
    if (right != want_right) f.note("node %u: right link %u, expected %u", pos, right, want_right);
    const std::uint32_t want_left = leaves && i > 0 ? level[i - 1] : 0;
    if (left != want_left) f.note("node %u: left link %u, expected %u", pos, left, want_left);
    const int entry = leaves && s.duplicates ? k : k + 4;
    const int limit = leaves ? s.leaf_byte_limit : s.node_byte_limit;
    if (used != count * entry) f.note("node %u: %d bytes used by %d entries", pos, used, count);
    if (used > limit || count * entry > limit) {
      f.note("node %u: %d entries over the byte limit %d", pos, count, limit);
      continue;
    }
    if (!leaves && count == 0) f.note("inner node %u has no entries", pos);
    Bytes last = bounds[i].low;
    for (int e = 0; e < count; ++e) {
      const std::uint8_t* p = n + node_header_size + e * entry;
      const std::uint8_t* key_at = entry == k ? p : p + 4;
      Bytes key(key_at, key_at + k);
      if (!last.empty() && !below(last, key))
        f.note("node %u entry %d: key not above the one before it", pos, e);
      if (below(bounds[i].high, key)) f.note("node %u entry %d: key above the node's bound", pos, e);
      last = key;
      if (!leaves) {
        children.push_back(get32(p));
        child_bounds.push_back({e == 0 ? bounds[i].low : child_bounds.back().high, key});
      }
    }
    if (leaves) {
      const std::uint8_t* hk = n + node_header_size + s.leaf_byte_limit;
      if (Bytes(hk, hk + k) != bounds[i].high) f.note("leaf %u: high key not the parent's key", pos);
    } else if (count > 0 && last != bounds[i].high) {
      f.note("inner node %u: last key not the parent's key", pos);
    }
  }
  return children;
}

}  // namespace

TreeWalk walk_tree(std::uint32_t root, const TreeShape& s, const NodeAt& node_at, Findings& f) {
  TreeWalk w;
  if (root == 0) return w;
  if (s.duplicates && s.key_length < 4) {
    f.note("member %d: a key with duplicates shorter than its 4 position bytes", s.member);
    return w;
  }
  std::vector<std::uint32_t> level{root};
  std::vector<Bound> bounds{{Bytes(), all_ff(s.key_length)}};
  std::set<std::uint32_t> seen;
  std::vector<std::uint32_t> leaf_level;
  for (;;) {
    for (std::uint32_t pos : level) {
      if (!seen.insert(pos).second) {
        f.note("member %d: node %u reached twice", s.member, pos);
        return w;
      }
      w.nodes.push_back(pos);
    }
    ++w.depth;
    bool leaves = false;
    std::vector<Bound> child_bounds;
    std::vector<std::uint32_t> children = check_level(level, bounds, s, node_at, child_bounds, leaves, f);
    if (leaves) {
      leaf_level = level;
      break;
    }
    if (children.empty() || w.depth > 32) {
      f.note("member %d: tree has no leaf level", s.member);
      return w;
    }
    level = children;
    bounds = child_bounds;
  }
  // The entries in key order, along the right links from the leftmost leaf.
  std::set<std::uint32_t> walked;
  for (std::uint32_t pos = leaf_level.front(); pos != 0;) {
    const std::uint8_t* n = node_at(pos);
    if (!n || !walked.insert(pos).second || walked.size() > leaf_level.size()) {
      f.note("member %d: leaf links leave the leaf level at %u", s.member, pos);
      break;
    }
    const int entry = s.duplicates ? s.key_length : s.key_length + 4;
    const int count = std::min<int>(get16(n + 8), s.leaf_byte_limit / entry);
    for (int e = 0; e < count; ++e) {
      const std::uint8_t* p = n + node_header_size + e * entry;
      KeyEntry ke;
      if (s.duplicates) {
        ke.key.assign(p, p + s.key_length);
        ke.pos = get32_high_first(p + s.key_length - 4);
      } else {
        ke.key.assign(p + 4, p + 4 + s.key_length);
        ke.pos = get32(p);
      }
      if (ke.pos == 0) f.note("leaf %u entry %d: record position 0", pos, e);
      w.entries.push_back(ke);
    }
    pos = get32(n);
  }
  if (walked.size() != leaf_level.size()) f.note("member %d: leaf links miss leaves", s.member);
  return w;
}
