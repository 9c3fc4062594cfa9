#include "platform/isam_interop/hand_writer.h"

#include <algorithm>
#include <fstream>

#include "platform/isam_interop/le.h"

namespace {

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

// One root leaf at `at` of out: the entries, and the high key all 0xFF.
void put_root_leaf(const HandKey& k, int member, Bytes& out, std::size_t at) {
  std::uint8_t* n = out.data() + at;
  const int entry = k.duplicates ? k.key_length : k.key_length + 4;
  put16(n + 8, std::uint32_t(k.entries.size()));
  put16(n + 10, std::uint32_t(k.entries.size() * entry));
  n[12] = 1;
  n[13] = std::uint8_t(member);
  std::uint8_t* p = n + node_header_size;
  for (const KeyEntry& e : k.entries) {
    if (!k.duplicates) {
      put32(p, e.pos);
      p += 4;
    }
    for (std::uint8_t b : e.key) *p++ = b;
  }
  std::uint8_t* high = n + node_header_size + key_capacities(k.key_length, k.duplicates).leaf_byte_limit;
  for (int i = 0; i < k.key_length; ++i) high[i] = 0xFF;
}

}  // namespace

Bytes hand_fixed_file(int record_length, int growth_step, int mode, const std::vector<Bytes>& records) {
  const std::uint32_t area = fixed_header_area(record_length);
  Bytes out(area + records.size() * record_length, 0);
  HeaderBlock h;
  h.version = format_version;
  h.record_length = std::uint16_t(record_length);
  h.growth_step = std::uint16_t(growth_step);
  h.mode = std::uint16_t(mode);
  h.duplicates = 1;
  h.record_count = std::uint32_t(records.size());
  h.logical_end = h.physical_end = std::uint32_t(out.size() - 1);
  encode_header(h, out, 0);
  std::size_t at = area;
  for (const Bytes& r : records) {
    std::copy(r.begin(), r.end(), out.begin() + at);
    at += record_length;
  }
  return out;
}

Bytes hand_index_file(int growth_step, int mode, int member_slots, const std::vector<HandKey>& keys) {
  const std::uint32_t area = index_header_area(member_slots);
  std::size_t leaves = 0;
  for (const HandKey& k : keys) leaves += k.entries.empty() ? 0 : 1;
  Bytes out(area + leaves * node_size, 0);
  std::uint32_t next_node = area;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    HeaderBlock h = key_block(keys[i]);
    if (!keys[i].entries.empty()) {
      put_root_leaf(keys[i], int(i), out, next_node);
      h.root = next_node;
      next_node += node_size;
    }
    if (i == 0) {
      h.growth_step = std::uint16_t(growth_step);
      h.mode = std::uint16_t(mode);
      h.members = std::uint16_t(member_slots);
      h.logical_end = h.physical_end = std::uint32_t(out.size() - 1);
    } else {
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
