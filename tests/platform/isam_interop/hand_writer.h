// A small writer of containers built byte by byte from the layout, so that the
// kit is shown files it did not write itself.
#pragma once

#include <string>
#include <vector>

#include "platform/isam_interop/reader.h"

// A fixed data file holding `records` from the first slot on, no freed ones.
Bytes hand_fixed_file(int record_length, int growth_step, int mode, const std::vector<Bytes>& records);

// A variable data file of the given spaces in order (a free space is marked
// 0xFDFD, one in use holds `data`), then one space index node whose only leaf
// lists the free spaces.
struct HandSpace {
  bool free;
  std::uint16_t space_length;
  Bytes data;
};
Bytes hand_var_file(int record_length, int growth_step, int mode, const std::vector<HandSpace>& spaces);

// One leaf: its entries in key order (with duplicates the key ends in the
// position) and its high key, empty for all 0xFF (the rightmost leaf).
struct HandLeaf {
  std::vector<KeyEntry> entries;
  Bytes high;
};
// One key of an index: no leaf is an empty key, one leaf is the root, more get
// an inner root above them.
struct HandKey {
  int key_length;
  bool duplicates;
  std::vector<HandLeaf> leaves;
};
// An index file: keys[0] is the host key, keys[i] member i; member slots past
// the keys given stay undefined (zero blocks).
Bytes hand_index_file(int growth_step, int mode, int member_slots, const std::vector<HandKey>& keys);

bool write_bytes(const std::string& path, const Bytes& bytes);
