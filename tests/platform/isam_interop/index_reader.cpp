// Index files: the host block, one block per member slot, and every defined
// key's tree; every node carved from the file belongs to exactly one key.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/isam_interop/check.h"
#include "platform/isam_interop/tree_reader.h"

std::strong_ordering KeyEntry::operator<=>(const KeyEntry& other) const {
  std::size_t common = std::min(key.size(), other.key.size());
  // An empty vector may hand out a null pointer, which memcmp must not get even for zero bytes, so
  // that case counts as equal and the lengths decide.
  int bytes = common ? std::memcmp(key.data(), other.key.data(), common) : 0;
  if (bytes != 0) return bytes <=> 0;
  if (key.size() != other.key.size()) return key.size() <=> other.key.size();
  return pos <=> other.pos;
}

namespace {

void check_key_block(const HeaderBlock& h, const char* w, Findings& f) {
  expect_field(f, w, "version", h.version, format_version);
  expect_field(f, w, "node size", h.node_size, node_size);
  expect_field(f, w, "kind", h.kind, 1);
  expect_field(f, w, "update mark", h.update_mark, 0);
  expect_field(f, w, "key type", h.key_type, 0);
  expect_field(f, w, "record count", h.record_count, 0);
  expect_field(f, w, "zero", h.zero, 0);
  // Stops before key_capacities, which divides by the key length when duplicates are allowed.
  if (h.key_length < 1 || h.key_length > 64) {
    f.note("%s: key length %d", w, h.key_length);
    return;
  }
  // The expected limits are worked out afresh from the key length. A unique 2-byte key must store
  // capacity 498 / 6 = 83 and leaf byte limit 6 * 83 - 2 = 496.
  const KeyCapacities c = key_capacities(h.key_length, h.duplicates == 1);
  expect_field(f, w, "leaf byte limit", h.leaf_byte_limit, c.leaf_byte_limit);
  expect_field(f, w, "node byte limit", h.node_byte_limit, c.node_byte_limit);
  expect_field(f, w, "leaf capacity", h.leaf_capacity, c.leaf_capacity);
  expect_field(f, w, "node capacity", h.node_capacity, c.node_capacity);
}

}  // namespace

// Checks the blocks first, then walks each key's tree and compares the nodes reached with the
// nodes present. It gives up early only when the host block is missing or its member count is out
// of range, since everything after depends on them.
IndexView read_index(const Bytes& file, Findings& f) {
  IndexView v;
  if (!decode_header(file, 0, v.host)) {
    f.note("index file shorter than a header block");
    return v;
  }
  const HeaderBlock& h = v.host;
  check_key_block(h, "host header", f);
  expect_field(f, "host header", "member number", h.member_number, 0);
  if (h.members > 31) {
    f.note("host header: %d members", h.members);
    return v;
  }
  // Nine slots make ten blocks, 640 bytes, rounded up to 1024, so the first node starts there.
  const std::uint32_t area = index_header_area(h.members);
  check_ends(file, h, area, f);
  if ((h.logical_end + 1 - area) % node_size != 0) f.note("logical end %u off the node grid", h.logical_end);

  // Holds the keys to walk, with the host as number 0; v.members gets the defined members only.
  std::map<int, HeaderBlock> keys{{0, h}};
  for (int i = 1; i <= h.members; ++i) {
    HeaderBlock m;
    if (!decode_header(file, header_block_size * i, m)) break;
    if (m.member_number == 0 && m.version == 0) continue;  // a slot never defined
    char w[32];
    std::snprintf(w, sizeof w, "member %d header", i);
    check_key_block(m, w, f);
    expect_field(f, w, "member number", m.member_number, i);
    expect_field(f, w, "growth step", m.growth_step, 0xFFFF);
    expect_field(f, w, "mode", m.mode, 0xFFFF);
    expect_field(f, w, "logical end", m.logical_end, 0xFFFFFFFF);
    expect_field(f, w, "physical end", m.physical_end, 0xFFFFFFFF);
    expect_field(f, w, "members", m.members, 0xFFFF);
    v.members[i] = m;
    keys[i] = m;
  }

  // One past the last usable byte, so in a truncated file the file size takes over from the stored
  // logical end.
  const std::size_t end = std::min<std::size_t>(std::size_t(h.logical_end) + 1, file.size());
  auto node_at = [&](std::uint32_t pos) -> const std::uint8_t* {
    if (pos < area || (pos - area) % node_size != 0 || pos + node_size > end) return nullptr;
    return file.data() + pos;
  };
  std::set<std::uint32_t> owned;
  for (const auto& [member, kh] : keys) {
    // The bad length was already noted by check_key_block; such a key gets no entry in v.keys or
    // v.depth.
    if (kh.key_length < 1 || kh.key_length > 64) continue;
    // Walked with the capacities the key length gives, not the stored ones,
    // which were checked above and may be anything in a damaged file.
    const KeyCapacities cap = key_capacities(kh.key_length, kh.duplicates == 1);
    const TreeShape shape{kh.key_length, kh.duplicates == 1, cap.leaf_byte_limit, cap.node_byte_limit, member};
    TreeWalk w = walk_tree(kh.root, shape, node_at, f);
    // Shared across the keys, so a failed insert means that an earlier key's tree already reached
    // this node.
    for (std::uint32_t n : w.nodes)
      if (!owned.insert(n).second) f.note("node %u belongs to two keys", n);
    v.keys[member] = w.entries;
    v.depth[member] = w.depth;
  }
  // Finds nodes that no tree reaches: an area of 512 and an end of 2048 make three nodes, and all
  // three must be owned. An end inside the header area counts as none instead of wrapping.
  const std::size_t carved = end > area ? (end - area) / node_size : 0;
  if (owned.size() != carved) f.note("%zu nodes reached of %zu carved", owned.size(), carved);
  return v;
}
