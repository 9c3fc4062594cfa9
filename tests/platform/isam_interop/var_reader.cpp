// Variable-length data files: the header, every space in file order, and the
// space index, whose keys must be exactly the free spaces.
#include <algorithm>

#include "platform/isam_interop/check.h"
#include "platform/isam_interop/le.h"
#include "platform/isam_interop/tree_reader.h"

// Space header (6 bytes, in front of every space; the record position is the
// position of the data after it)
//   OFFSET SIZE  FIELD
//        0    2  mark: 0xFAFA in use, 0xFDFD free, 0xFBFB a node of the space index
//        2    2  space length: bytes after the header
//        4    2  data length: bytes in use, 0 for a free space
constexpr int space_header_size = 6;
constexpr std::uint16_t mark_in_use = 0xFAFA, mark_free = 0xFDFD, mark_node = 0xFBFB;
// Space index key (6 bytes, unique): space length high byte first, then the
// space's record position high byte first.
constexpr int space_key_length = 2 + 4;

namespace {

void check_var_header(const HeaderBlock& h, Findings& f) {
  const char* w = "variable header";
  const KeyCapacities c = key_capacities(space_key_length, true);
  expect_field(f, w, "version", h.version, format_version);
  expect_field(f, w, "node size", h.node_size, node_size);
  expect_field(f, w, "kind", h.kind, 2);
  expect_field(f, w, "mode bit 4", h.mode & 4, 4);
  expect_field(f, w, "update mark", h.update_mark, 0);
  expect_field(f, w, "key type", h.key_type, 0);
  expect_field(f, w, "duplicates", h.duplicates, 1);
  expect_field(f, w, "record count", h.record_count, 0);
  expect_field(f, w, "delete chain", h.delete_chain, 0);
  expect_field(f, w, "zero", h.zero, 0);
  expect_field(f, w, "leaf byte limit", h.leaf_byte_limit, c.leaf_byte_limit);
  expect_field(f, w, "node byte limit", h.node_byte_limit, c.node_byte_limit);
  expect_field(f, w, "leaf capacity", h.leaf_capacity, c.leaf_capacity);
  expect_field(f, w, "node capacity", h.node_capacity, c.node_capacity);
  expect_field(f, w, "key length", h.key_length, space_key_length);
  expect_field(f, w, "members", h.members, 0);
  expect_field(f, w, "member number", h.member_number, 0);
  // The description's own figures for the space index.
  expect_field(f, w, "leaf capacity figure", c.leaf_capacity, (512 - 14) / 6);
  expect_field(f, w, "leaf byte limit figure", c.leaf_byte_limit, (512 - 14) / 6 * 6 - 6);
  expect_field(f, w, "node capacity figure", c.node_capacity, (512 - 14) / 10);
}

}  // namespace

VarView read_var(const Bytes& file, Findings& f) {
  VarView v;
  HeaderBlock& h = v.header;
  if (!decode_header(file, 0, h)) {
    f.note("variable file shorter than a header block");
    return v;
  }
  check_var_header(h, f);
  check_ends(file, h, var_header_area, f);
  const std::size_t end = std::min<std::size_t>(std::size_t(h.logical_end) + 1, file.size());
  std::map<std::uint32_t, std::size_t> node_spaces;  // record position -> index in spaces
  std::set<KeyEntry> free_keys;
  std::size_t at = var_header_area;
  while (at + space_header_size <= end) {
    const std::uint8_t* p = file.data() + at;
    Space s{std::uint32_t(at + space_header_size), get16(p), get16(p + 2), get16(p + 4)};
    const std::size_t next = at + space_header_size + s.space_length;
    if (next > end) {
      f.note("space at %u runs past the logical end", s.pos);
      break;
    }
    if (s.mark == mark_in_use) {
      if (s.data_length > s.space_length) f.note("space %u: data longer than the space", s.pos);
      else v.records[s.pos] = Bytes(p + 6, p + 6 + s.data_length);
    } else if (s.mark == mark_free) {
      expect_field(f, "free space", "data length", s.data_length, 0);
      Bytes key{std::uint8_t(s.space_length >> 8), std::uint8_t(s.space_length), 0, 0, 0, 0};
      put32_high_first(key.data() + 2, s.pos);
      free_keys.insert({key, s.pos});
    } else if (s.mark == mark_node) {
      expect_field(f, "space index node", "space length", s.space_length, node_size);
      expect_field(f, "space index node", "data length", s.data_length, node_size);
      node_spaces[s.pos] = v.spaces.size();
    } else {
      f.note("space %u: mark 0x%04X", s.pos, s.mark);
      break;
    }
    v.spaces.push_back(s);
    at = next;
  }
  if (at != end) f.note("spaces end at %zu, the logical end is %u", at, h.logical_end);

  const TreeShape shape{space_key_length, true, key_capacities(space_key_length, true).leaf_byte_limit,
                        node_entry_bytes, 0};
  auto node_at = [&](std::uint32_t pos) -> const std::uint8_t* {
    auto it = node_spaces.find(pos);
    if (it == node_spaces.end() || v.spaces[it->second].space_length != node_size) return nullptr;
    return file.data() + pos;
  };
  TreeWalk w = walk_tree(h.root, shape, node_at, f);
  v.space_keys = w.entries;
  v.space_index_depth = w.depth;
  if (std::set<KeyEntry>(w.entries.begin(), w.entries.end()) != free_keys ||
      w.entries.size() != free_keys.size())
    f.note("space index holds %zu keys for %zu free spaces, or other ones", w.entries.size(),
           free_keys.size());
  if (w.nodes.size() != node_spaces.size())
    f.note("%zu space index nodes reached of %zu in the file", w.nodes.size(), node_spaces.size());
  return v;
}
