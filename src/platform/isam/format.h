// The container format of the kit's files: header blocks, capacities, the
// space header of variable-length files and index nodes. Shared by the kit, its
// walker and checker, and the tools that dump files.
#pragma once

#include <cstdint>

#include "platform/le.h"

constexpr int isam_version = 97;
constexpr int isam_node_size = 4 * 128;
constexpr int isam_header_block = 64;
constexpr int isam_max_key = 64;
constexpr int isam_max_members = 31;
constexpr int isam_update_mark = 99;   // written while a file is being updated

constexpr int isam_kind_fixed = 0;
constexpr int isam_kind_index = 1;
constexpr int isam_kind_variable = 2;

// Header block (64 bytes at offset 0; in an index one more per member slot,
// member i at 64 * i). Little-endian.
//   OFFSET SIZE  FIELD
//        0    2  version, 97
//        2    2  node size: 0 fixed data, 512 variable data and index
//        4    2  record length (fixed: at least 5; variable: as created; index: 0)
//        6    2  growth step (0xFFFF in a member block)
//        8    2  mode of the last opening (variable always with 4; member 0xFFFF)
//       10    2  kind: 0 fixed data, 1 index, 2 variable data
//       12    4  reserved
//       16    1  update mark: 0, or 99 while the file is being updated
//       17    1  key type, 0
//       18    1  duplicates: 1 allowed (and in data files), 0 unique
//       19    1  reserved
//       20    4  record count: active records of a fixed data file, else 0
//       24    4  delete chain: first freed fixed record, 0 = none
//       28    4  logical end: last byte offset in use (member 0xFFFFFFFF)
//       32    4  physical end: last byte offset allocated (member 0xFFFFFFFF)
//       36    4  reserved
//       40    4  root: root node of the key or the space index, 0 = empty
//       44    4  zero
//       48    2  reserved
//       50    2  leaf byte limit
//       52    2  node byte limit
//       54    2  leaf capacity
//       56    2  node capacity
//       58    2  key length (6 in a variable data file: its space index)
//       60    2  members: member slots of an index host (0xFFFF in a member)
//       62    2  member number: 0 host, i member i
//
// Where the layout leaves a choice, the kit takes the plain reading:
// - The update mark is set (99) only in the host block (offset 16 of block 0).
//   An opening that is not shared sets it before its first change, synced, and
//   clears it when the file is closed. A shared opening changes the file only
//   by writes (journal.h): the mark is set while a write's new bytes are put in
//   place and cleared once the write has happened, with the write's journal
//   beside the file all that time, so that a process killed inside it leaves a
//   mark that the next opening settles with the journal. A mark with no
//   journal refuses the file, as does a fault inside a tree during a change,
//   which leaves the mark set for good. Member blocks keep 0, and a nonzero
//   mark in any block refuses the file.
// - Member slots an index was created with but that were never defined stay 64
//   zero bytes; the host's member count is the number of slots, so an index
//   opened as k reserves k+1 .. k+slots all the same.
// - Fields a kind does not use are 0 (record count, delete chain and record
//   length of an index); reserved fields are kept as read, 0 in new files.
// - The space index of a variable-length file is a key with duplicates (the
//   host block says duplicates 1): its entries are the 6-byte key alone, whose
//   last 4 bytes are the position. Its nodes are named, in links, child entries
//   and the root, by the position of their data, 6 bytes past the 0xFBFB header.
// - The first growth sets the physical end to growth step - 1; when that does
//   not reach the new item (a header area above the step), it grows by further
//   steps until it does.
struct IsamHeader {
    std::uint16_t version = 0;
    std::uint16_t node_size = 0;
    std::uint16_t record_length = 0;
    std::uint16_t growth_step = 0;
    std::uint16_t mode = 0;
    std::uint16_t kind = 0;
    std::uint32_t reserved12 = 0;
    std::uint8_t update_mark = 0;
    std::uint8_t key_type = 0;
    std::uint8_t duplicates = 0;
    std::uint8_t reserved19 = 0;
    std::uint32_t record_count = 0;
    std::uint32_t delete_chain = 0;
    std::uint32_t logical_end = 0;
    std::uint32_t physical_end = 0;
    std::uint32_t reserved36 = 0;
    std::uint32_t root = 0;
    std::uint32_t zero44 = 0;
    std::uint16_t reserved48 = 0;
    std::uint16_t leaf_byte_limit = 0;
    std::uint16_t node_byte_limit = 0;
    std::uint16_t leaf_capacity = 0;
    std::uint16_t node_capacity = 0;
    std::uint16_t key_length = 0;
    std::uint16_t members = 0;
    std::uint16_t member_number = 0;
};

void decode_header(const std::uint8_t* block, IsamHeader* h);
void encode_header(const IsamHeader& h, std::uint8_t* block);
// The update mark alone, for the writes around a change that leave the rest
// of the host block as it is.
constexpr int header_update_mark_at = 16;
inline void encode_update_mark(std::uint8_t mark, std::uint8_t* block) { block[header_update_mark_at] = mark; }
bool header_block_is_blank(const std::uint8_t* block);   // an undefined member slot

// Capacities of a key of length k, as every writer computes them.
struct KeyShape {
    int key_length = 0;
    bool duplicates = false;
    int leaf_byte_limit = 0;
    int node_byte_limit = 0;
    int leaf_capacity = 0;
    int node_capacity = 0;
};
KeyShape key_shape(int key_length, bool duplicates);
// True when a header block's stored capacities are the ones key_shape gives.
bool header_matches_shape(const IsamHeader& h);

// Bytes before the first record or node: fixed data, the smallest multiple of
// the record length of at least 128; variable data, one node; index, the
// smallest multiple of 512 holding the host block and every member slot.
std::uint32_t header_area_size(const IsamHeader& host);

// Space header of a variable-length data file (6 bytes in front of each space;
// the record position is the position of the data).
//   OFFSET SIZE  FIELD
//        0    2  mark: 0xFAFA in use, 0xFDFD free, 0xFBFB a space index node
//        2    2  space length (bytes after the header)
//        4    2  data length (bytes in use; 0 for a free space)
constexpr int space_header_size = 6;
constexpr std::uint16_t space_in_use = 0xFAFA;
constexpr std::uint16_t space_free = 0xFDFD;
constexpr std::uint16_t space_node = 0xFBFB;
struct SpaceHeader {
    std::uint16_t mark = 0;
    std::uint16_t space_length = 0;
    std::uint16_t data_length = 0;
};
inline SpaceHeader decode_space(const std::uint8_t* p) {
    return SpaceHeader{get_u16(p), get_u16(p + 2), get_u16(p + 4)};
}
inline void encode_space(const SpaceHeader& s, std::uint8_t* p) {
    put_u16(p, s.mark);
    put_u16(p + 2, s.space_length);
    put_u16(p + 4, s.data_length);
}
// Space index key: the space length then the space's record position, both
// high byte first, so that spaces order by size, then by position.
constexpr int space_key_length = 6;
inline void make_space_key(std::uint16_t length, std::uint32_t pos, std::uint8_t* key) {
    put_u16_high_first(key, length);
    put_u32_high_first(key + 2, pos);
}

// Index node (512 bytes, at a node-aligned position of an index file or as the
// data of a 0xFBFB space).
//   OFFSET SIZE  FIELD
//        0    4  right link: next node on this level, 0 = none
//        4    4  left link: previous leaf, 0 = none (leaves only)
//        8    2  entry count
//       10    2  bytes used by the entries
//       12    1  leaf flag: 1 leaf, 0 inner
//       13    1  member number of the key
//       14  498  entries, packed
// Entries (k = key length): inner node, 4-byte child position then the key (the
// highest key of the child's subtree; all 0xFF in the last entry of the rightmost
// node of a level); unique leaf, 4-byte record position then the key; leaf with
// duplicates, the key alone (its last 4 bytes the position, high byte first).
// A leaf's high key stands in slot number leaf capacity (counting from 1), at
// 14 + (leaf capacity - 1) * entry size, after that slot's 4-byte position
// field in a unique leaf; all 0xFF in the rightmost leaf.
constexpr int node_header_size = 4 + 4 + 2 + 2 + 1 + 1;
static_assert(node_header_size == 14);
constexpr int node_entry_bytes = isam_node_size - node_header_size;
static_assert(node_entry_bytes == 498);

struct NodeHeader {
    std::uint32_t right = 0;
    std::uint32_t left = 0;
    std::uint16_t count = 0;
    std::uint16_t bytes_used = 0;
    std::uint8_t leaf = 0;
    std::uint8_t member = 0;
};
inline NodeHeader decode_node(const std::uint8_t* p) {
    return NodeHeader{get_u32(p), get_u32(p + 4), get_u16(p + 8), get_u16(p + 10), p[12], p[13]};
}
inline void encode_node(const NodeHeader& n, std::uint8_t* p) {
    put_u32(p, n.right);
    put_u32(p + 4, n.left);
    put_u16(p + 8, n.count);
    put_u16(p + 10, n.bytes_used);
    p[12] = n.leaf;
    p[13] = n.member;
}

// Entries of a node of a key with shape s (leaf or inner), read in place.
inline int entry_size(const KeyShape& s, bool leaf) {
    return leaf && s.duplicates ? s.key_length : s.key_length + 4;
}
inline const std::uint8_t* node_entry_key(const std::uint8_t* node, const KeyShape& s, bool leaf, int i) {
    const std::uint8_t* e = node + node_header_size + i * entry_size(s, leaf);
    return leaf && s.duplicates ? e : e + 4;
}
// The child of an inner entry, or the record position of a leaf entry.
inline std::uint32_t node_entry_position(const std::uint8_t* node, const KeyShape& s, bool leaf, int i) {
    const std::uint8_t* e = node + node_header_size + i * entry_size(s, leaf);
    return leaf && s.duplicates ? get_u32_high_first(e + s.key_length - 4) : get_u32(e);
}
// Where a leaf keeps its high key: the key part of slot number leaf capacity.
inline int leaf_high_key_offset(const KeyShape& s) {
    return node_header_size + (s.leaf_capacity - 1) * entry_size(s, true) + (s.duplicates ? 0 : 4);
}
