// An independent reader of the ISAM container format: header blocks, fixed data
// files with their delete chain, variable data files with their spaces and space
// index, and index files with every key walked in order along the leaf links.
// Everything found wrong is noted in Findings; nothing here trusts a count or a
// position read from the file before checking it against the file's size.
#pragma once

#include <compare>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

Bytes read_file(const std::string& path);

struct Findings {
  std::vector<std::string> problems;
  void note(const char* format, ...) __attribute__((format(printf, 2, 3)));
  std::string text() const;
};

struct HeaderBlock {
  std::uint16_t version = 0, node_size = 0, record_length = 0, growth_step = 0, mode = 0, kind = 0;
  std::uint8_t update_mark = 0, key_type = 0, duplicates = 0;
  std::uint32_t record_count = 0, delete_chain = 0, logical_end = 0, physical_end = 0, root = 0,
                zero = 0;
  std::uint16_t leaf_byte_limit = 0, node_byte_limit = 0, leaf_capacity = 0, node_capacity = 0,
                key_length = 0, members = 0, member_number = 0;
};

constexpr int header_block_size = 64;
constexpr int node_size = 4 * 128;
constexpr int node_header_size = 4 + 4 + 2 + 2 + 1 + 1;
constexpr int node_entry_bytes = node_size - node_header_size;
static_assert(node_entry_bytes == 498);
constexpr std::uint16_t format_version = 97;

// Decodes the 64-byte block at `at`; false when the file is too short.
bool decode_header(const Bytes& file, std::size_t at, HeaderBlock& out);
// Encodes a block into 64 bytes at `at` of out (which must hold them).
void encode_header(const HeaderBlock& h, Bytes& out, std::size_t at);

// The capacities every writer stores for a key of length k.
struct KeyCapacities {
  int leaf_byte_limit, node_byte_limit, leaf_capacity, node_capacity;
};
KeyCapacities key_capacities(int key_length, bool duplicates);

// One entry of a key: its bytes and the record position it names.
struct KeyEntry {
  Bytes key;
  std::uint32_t pos;
  bool operator==(const KeyEntry&) const = default;
  // The key bytes unsigned, a shorter key before its longer ones, then pos.
  std::strong_ordering operator<=>(const KeyEntry& other) const;
};

struct FixedView {
  HeaderBlock header;
  std::map<std::uint32_t, Bytes> records;  // active records by position
  std::vector<std::uint32_t> chain;        // freed records, top of the stack first
};
FixedView read_fixed(const Bytes& file, Findings& f);

struct Space {
  std::uint32_t pos;  // record position: 6 bytes after the space header
  std::uint16_t mark, space_length, data_length;
};
struct VarView {
  HeaderBlock header;
  std::vector<Space> spaces;               // in file order
  std::map<std::uint32_t, Bytes> records;  // data of the spaces in use
  std::vector<KeyEntry> space_keys;        // the space index in key order
  int space_index_depth = 0;
};
VarView read_var(const Bytes& file, Findings& f);

struct IndexView {
  HeaderBlock host;
  std::map<int, HeaderBlock> members;             // defined member slots by number
  std::map<int, std::vector<KeyEntry>> keys;      // 0 = host, then member numbers
  std::map<int, int> depth;                       // levels of each key's tree
};
IndexView read_index(const Bytes& file, Findings& f);

// Header area sizes of the three kinds.
std::uint32_t fixed_header_area(int record_length);
std::uint32_t index_header_area(int member_slots);
constexpr std::uint32_t var_header_area = node_size;
