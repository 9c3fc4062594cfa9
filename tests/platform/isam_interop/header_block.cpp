// Header blocks, the capacities of a key, the header area of each kind and the
// growth fields every kind shares.
#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/isam_interop/check.h"
#include "platform/isam_interop/le.h"

// Header block (64 bytes; the host at 0, member i of an index at 64 * i)
//   OFFSET SIZE  FIELD
//        0    2  version (97)
//        2    2  node size (0 fixed data, 512 variable data and index)
//        4    2  record length
//        6    2  growth step (0xFFFF in a member block)
//        8    2  mode of the last opening (0xFFFF in a member block)
//       10    2  kind: 0 fixed data, 1 index, 2 variable data
//       12    4  reserved
//       16    1  update mark
//       17    1  key type
//       18    1  duplicates: 1 allowed, 0 unique
//       19    1  reserved
//       20    4  record count
//       24    4  delete chain
//       28    4  logical end: last byte offset in use
//       32    4  physical end: last byte offset allocated
//       36    4  reserved
//       40    4  root node
//       44    4  zero
//       48    2  reserved
//       50    2  leaf byte limit
//       52    2  node byte limit
//       54    2  leaf capacity
//       56    2  node capacity
//       58    2  key length
//       60    2  members
//       62    2  member number

bool decode_header(const Bytes& file, std::size_t at, HeaderBlock& h) {
  if (file.size() < at + header_block_size) return false;
  const std::uint8_t* p = file.data() + at;
  h.version = get16(p + 0);
  h.node_size = get16(p + 2);
  h.record_length = get16(p + 4);
  h.growth_step = get16(p + 6);
  h.mode = get16(p + 8);
  h.kind = get16(p + 10);
  h.update_mark = p[16];
  h.key_type = p[17];
  h.duplicates = p[18];
  h.record_count = get32(p + 20);
  h.delete_chain = get32(p + 24);
  h.logical_end = get32(p + 28);
  h.physical_end = get32(p + 32);
  h.root = get32(p + 40);
  h.zero = get32(p + 44);
  h.leaf_byte_limit = get16(p + 50);
  h.node_byte_limit = get16(p + 52);
  h.leaf_capacity = get16(p + 54);
  h.node_capacity = get16(p + 56);
  h.key_length = get16(p + 58);
  h.members = get16(p + 60);
  h.member_number = get16(p + 62);
  return true;
}

void encode_header(const HeaderBlock& h, Bytes& out, std::size_t at) {
  std::uint8_t* p = out.data() + at;
  for (int i = 0; i < header_block_size; ++i) p[i] = 0;
  put16(p + 0, h.version);
  put16(p + 2, h.node_size);
  put16(p + 4, h.record_length);
  put16(p + 6, h.growth_step);
  put16(p + 8, h.mode);
  put16(p + 10, h.kind);
  p[16] = h.update_mark;
  p[17] = h.key_type;
  p[18] = h.duplicates;
  put32(p + 20, h.record_count);
  put32(p + 24, h.delete_chain);
  put32(p + 28, h.logical_end);
  put32(p + 32, h.physical_end);
  put32(p + 40, h.root);
  put32(p + 44, h.zero);
  put16(p + 50, h.leaf_byte_limit);
  put16(p + 52, h.node_byte_limit);
  put16(p + 54, h.leaf_capacity);
  put16(p + 56, h.node_capacity);
  put16(p + 58, h.key_length);
  put16(p + 60, h.members);
  put16(p + 62, h.member_number);
}

KeyCapacities key_capacities(int k, bool duplicates) {
  KeyCapacities c;
  c.node_byte_limit = node_entry_bytes;
  c.node_capacity = node_entry_bytes / (k + 4);
  if (duplicates) {
    c.leaf_capacity = node_entry_bytes / k;
    c.leaf_byte_limit = k * (c.leaf_capacity - 1);
  } else {
    c.leaf_capacity = c.node_capacity;
    c.leaf_byte_limit = (k + 4) * c.node_capacity - k;
  }
  return c;
}

void check_ends(const Bytes& file, const HeaderBlock& h, std::uint32_t area, Findings& f) {
  if (h.logical_end + 1 < area) f.note("logical end %u inside the header area", h.logical_end);
  if (h.physical_end < h.logical_end)
    f.note("physical end %u below the logical end %u", h.physical_end, h.logical_end);
  if (file.size() < std::size_t(h.logical_end) + 1)
    f.note("file of %zu bytes ends before the logical end %u", file.size(), h.logical_end);
  if (h.physical_end > h.logical_end) {
    if (file.size() < std::size_t(h.physical_end) + 1)
      f.note("file of %zu bytes ends before the physical end %u", file.size(), h.physical_end);
    else if (file[h.physical_end] != 0xFF)
      f.note("no 0xFF byte at the physical end %u", h.physical_end);
  }
}

std::uint32_t fixed_header_area(int record_length) {
  std::uint32_t area = record_length;
  while (area < 128) area += record_length;
  return area;
}

std::uint32_t index_header_area(int member_slots) {
  std::uint32_t blocks = header_block_size * (1 + member_slots);
  return (blocks + node_size - 1) / node_size * node_size;
}

Bytes read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Findings::note(const char* format, ...) {
  char line[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  problems.push_back(line);
}

std::string Findings::text() const {
  std::string all;
  for (const std::string& p : problems) all += p + "\n";
  return all;
}
