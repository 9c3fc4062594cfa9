// A small writer of containers built byte by byte from the layout, so that the
// kit is shown files it did not write itself.
#pragma once

#include <string>
#include <vector>

#include "platform/isam_interop/reader.h"

// A fixed data file holding `records` from the first slot on, no freed ones.
Bytes hand_fixed_file(int record_length, int growth_step, int mode, const std::vector<Bytes>& records);

// One key of an index: all its entries in one root leaf (none: an empty key).
struct HandKey {
  int key_length;
  bool duplicates;
  std::vector<KeyEntry> entries;  // in key order; with duplicates the key ends in the position
};
// An index file: keys[0] is the host key, keys[i] member i; member slots past
// the keys given stay undefined (zero blocks).
Bytes hand_index_file(int growth_step, int mode, int member_slots, const std::vector<HandKey>& keys);

bool write_bytes(const std::string& path, const Bytes& bytes);
