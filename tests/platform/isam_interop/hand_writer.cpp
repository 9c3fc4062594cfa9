/*
 * Builds whole ISAM files in memory as byte vectors, writing spaces, nodes and header fields at
 * computed offsets. A builder encodes a header block once the end offsets and the root it must
 * hold are settled. Key nodes go through put_leaf, plus put_inner_root when a key has several
 * leaves. Both count on a zero-filled buffer, because fields they skip, such as the links at
 * either end, must read as 0.
 */
#include "platform/isam_interop/hand_writer.h"

#include <algorithm>
#include <fstream>

#include "platform/isam_interop/le.h"

namespace {

// Root and end offsets stay 0 here for the caller to fill in, so a key without leaves keeps root
// 0.
HeaderBlock key_block(const HandKey& k) {
  const KeyCapacities c = key_capacities(k.key_length, k.duplicates);
  HeaderBlock h;
  h.version = format_version;
  h.node_size = node_size;
  h.kind = 1;
  h.duplicates = k.duplicates ? 1 : 0;
  h.leaf_byte_limit = std::uint16_t(c.leaf_byte_limit);
  h.node_byte_limit = std::uint16_t(c.node_byte_limit);
  h.leaf_capacity = std::uint16_t(c.leaf_capacity);
  h.node_capacity = std::uint16_t(c.node_capacity);
  h.key_length = std::uint16_t(k.key_length);
  return h;
}

Bytes high_key(const HandKey& k, const HandLeaf& leaf) {
  return leaf.high.empty() ? Bytes(k.key_length, 0xFF) : leaf.high;
}

// Takes p by reference and leaves it just past the entry, so that repeated calls pack entries
// without gaps.
void put_entry(std::uint8_t*& p, std::uint32_t pos, const Bytes& key, bool with_pos) {
  if (with_pos) {
    put32(p, pos);
    p += 4;
  }
  for (std::uint8_t b : key) *p++ = b;
}

// Leaf i of the key at `at` of out, linked to its neighbours `node` apart.
void put_leaf(const HandKey& k, std::size_t i, int member, Bytes& out, std::size_t at) {
  const HandLeaf& leaf = k.leaves[i];
  std::uint8_t* n = out.data() + at;
  // With duplicates the key already ends in the position, so no separate 4 bytes are stored: a
  // 20-byte key takes 20 bytes, a unique 2-byte key takes 6.
  const int entry = k.duplicates ? k.key_length : k.key_length + 4;
  if (i + 1 < k.leaves.size()) put32(n, std::uint32_t(at + node_size));
  if (i > 0) put32(n + 4, std::uint32_t(at - node_size));
  put16(n + 8, std::uint32_t(leaf.entries.size()));
  put16(n + 10, std::uint32_t(leaf.entries.size() * entry));
  n[12] = 1;
  n[13] = std::uint8_t(member);
  std::uint8_t* p = n + node_header_size;
  for (const KeyEntry& e : leaf.entries) put_entry(p, e.pos, e.key, !k.duplicates);
  // The high key sits at the leaf byte limit, not after the last entry. For a unique 2-byte key
  // that is 14 + 496 = 510, the last two bytes of the node. Entries must end before it or they
  // would be overwritten.
  p = n + node_header_size + key_capacities(k.key_length, k.duplicates).leaf_byte_limit;
  put_entry(p, 0, high_key(k, leaf), false);
}

// An inner root at `at` over the key's leaves, which begin at `first`.
void put_inner_root(const HandKey& k, int member, Bytes& out, std::size_t at, std::size_t first) {
  // Each entry is a leaf's position followed by that leaf's high key. The leaf flag at byte 12 and
  // both links stay 0.
  std::uint8_t* n = out.data() + at;
  put16(n + 8, std::uint32_t(k.leaves.size()));
  put16(n + 10, std::uint32_t(k.leaves.size() * (k.key_length + 4)));
  n[13] = std::uint8_t(member);
  std::uint8_t* p = n + node_header_size;
  for (std::size_t i = 0; i < k.leaves.size(); ++i)
    put_entry(p, std::uint32_t(first + i * node_size), high_key(k, k.leaves[i]), true);
}

// Three leaves need four nodes, one leaf needs one, and an empty key needs none.
std::size_t nodes_of(const HandKey& k) { return k.leaves.size() + (k.leaves.size() > 1 ? 1 : 0); }

}  // namespace

Bytes hand_fixed_file(int record_length, int growth_step, int mode, const std::vector<Bytes>& records) {
  // Records start at the first multiple of the record length that reaches 128, for example 144 for
  // 36-byte records.
  const std::uint32_t area = fixed_header_area(record_length);
  Bytes out(area + records.size() * record_length, 0);
  HeaderBlock h;
  h.version = format_version;
  h.record_length = std::uint16_t(record_length);
  h.growth_step = std::uint16_t(growth_step);
  h.mode = std::uint16_t(mode);
  h.duplicates = 1;
  h.record_count = std::uint32_t(records.size());
  // Both ends are offsets of the last byte, not sizes, hence the minus one.
  h.logical_end = h.physical_end = std::uint32_t(out.size() - 1);
  encode_header(h, out, 0);
  std::size_t at = area;
  for (const Bytes& r : records) {
    std::copy(r.begin(), r.end(), out.begin() + at);
    at += record_length;
  }
  return out;
}

Bytes hand_var_file(int record_length, int growth_step, int mode, const std::vector<HandSpace>& spaces) {
  Bytes out(var_header_area, 0);
  // Six-byte keys with duplicates, and one leaf that starts out empty.
  HandKey index{6, true, {{{}, {}}}};
  for (const HandSpace& sp : spaces) {
    const std::size_t at = out.size();
    out.resize(at + 6 + sp.space_length, 0);
    put16(out.data() + at, sp.free ? 0xFDFD : 0xFAFA);
    put16(out.data() + at + 2, sp.space_length);
    if (sp.free) {
      // The key is the space length and then the record position, both high byte first so that
      // byte order is number order. A free space of 100 bytes at 512 gives 00 64 00 00 02 06.
      Bytes key{std::uint8_t(sp.space_length >> 8), std::uint8_t(sp.space_length), 0, 0, 0, 0};
      put32_high_first(key.data() + 2, std::uint32_t(at + 6));
      index.leaves[0].entries.push_back({key, std::uint32_t(at + 6)});
    } else {
      put16(out.data() + at + 4, std::uint32_t(sp.data.size()));
      std::copy(sp.data.begin(), sp.data.end(), out.begin() + at + 6);
    }
  }
  HeaderBlock h = key_block(index);
  h.kind = 2;
  h.record_length = std::uint16_t(record_length);
  h.growth_step = std::uint16_t(growth_step);
  h.mode = std::uint16_t(mode);
  // Without free spaces no index node is written and the root stays 0.
  if (!index.leaves[0].entries.empty()) {
    // Spaces were collected in file order, but a leaf must hold its entries in key order.
    std::sort(index.leaves[0].entries.begin(), index.leaves[0].entries.end());
    const std::size_t at = out.size();
    out.resize(at + 6 + node_size, 0);
    put16(out.data() + at, 0xFBFB);
    put16(out.data() + at + 2, node_size);
    put16(out.data() + at + 4, node_size);
    put_leaf(index, 0, 0, out, at + 6);
    h.root = std::uint32_t(at + 6);
  }
  // Taken only now, because the index node above may have lengthened the file.
  h.logical_end = h.physical_end = std::uint32_t(out.size() - 1);
  encode_header(h, out, 0);
  return out;
}

Bytes hand_index_file(int growth_step, int mode, int member_slots, const std::vector<HandKey>& keys) {
  const std::uint32_t area = index_header_area(member_slots);
  std::size_t nodes = 0;
  for (const HandKey& k : keys) nodes += nodes_of(k);
  Bytes out(area + nodes * node_size, 0);
  // Leaves of a key lie side by side with the inner root after them; put_leaf derives its links
  // from that spacing.
  std::size_t next_node = area;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const HandKey& k = keys[i];
    HeaderBlock h = key_block(k);
    for (std::size_t l = 0; l < k.leaves.size(); ++l) put_leaf(k, l, int(i), out, next_node + l * node_size);
    if (k.leaves.size() == 1) h.root = std::uint32_t(next_node);
    if (k.leaves.size() > 1) {
      h.root = std::uint32_t(next_node + k.leaves.size() * node_size);
      put_inner_root(k, int(i), out, h.root, next_node);
    }
    next_node += nodes_of(k) * node_size;
    if (i == 0) {
      h.growth_step = std::uint16_t(growth_step);
      h.mode = std::uint16_t(mode);
      h.members = std::uint16_t(member_slots);
      h.logical_end = h.physical_end = std::uint32_t(out.size() - 1);
    } else {
      // Growth and end fields belong to the host block alone; a member block holds all ones there,
      // which read_index checks.
      h.growth_step = h.mode = h.members = 0xFFFF;
      h.logical_end = h.physical_end = 0xFFFFFFFF;
      h.member_number = std::uint16_t(i);
    }
    encode_header(h, out, header_block_size * i);
  }
  return out;
}

bool write_bytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(out);
}
