// Walks one key's tree of index nodes, checking every node against the layout,
// and lists the key's entries along the leaf links.
#pragma once

#include <functional>

#include "platform/isam_interop/reader.h"

struct TreeShape {
  int key_length;
  bool duplicates;  // leaf entries are the key alone, its last 4 bytes the position
  int leaf_byte_limit;
  int node_byte_limit;
  int member;
};

// The 512 bytes of the node at a position, or nullptr when no node can be there.
using NodeAt = std::function<const std::uint8_t*(std::uint32_t pos)>;

struct TreeWalk {
  std::vector<KeyEntry> entries;     // along the leaf links
  std::vector<std::uint32_t> nodes;  // every node reached from the root
  int depth = 0;
};

TreeWalk walk_tree(std::uint32_t root, const TreeShape& shape, const NodeAt& node_at,
                   Findings& f);
