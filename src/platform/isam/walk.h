// Inside the walker: the state of one walk and the tree walk it shares between
// index keys and the space index.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <functional>
#include <unordered_set>

#include "platform/isam/headers.h"
#include "platform/isam/isam_walk.h"

struct Walk {
    explicit Walk(const IsamWalker& walker) : w(walker) {}
    const IsamWalker& w;
    const std::uint8_t* base = nullptr;
    std::uint64_t size = 0;
    ContainerHeaders hd;
    int faults = 0;
    std::unordered_set<IsamPos> nodes_seen;   // every node reached exactly once

    std::uint32_t logical_end() const { return hd.blocks[0].logical_end; }
    // printf-style; one line per fault.
    void fault(const char* format, ...) __attribute__((format(printf, 2, 3)));
};

// Checks the tree of header block `block` level by level and hands its leaf
// keys to on_key in key order.
void walk_tree(Walk& walk, int block, const std::function<void(const std::uint8_t*, IsamPos)>& on_key);
