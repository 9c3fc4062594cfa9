// Reading and judging the header blocks of a container: the checks every
// opening makes, shared by the kit and its checker.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/isam/format.h"

struct ContainerHeaders {
    std::vector<IsamHeader> blocks;   // host, then one per member slot
    std::vector<std::uint8_t> defined;        // defined[i]: block i holds a key
    std::uint32_t area = 0;           // header area size
};

// Decodes and checks the header blocks of a file of `size` bytes. Returns 0, or
// the error number that refuses the file: 14 short, bad kind, capacities or
// ends; 15 an unknown update mark (99 gives 14); 20 / 40 node size; 21 fixed
// record too short; 23 members; 43 version; 45 key length; 52 key type.
// With ignore_mark the update mark is not judged (for the checker, which
// reports it as a fault of its own and walks on).
int read_headers(const std::uint8_t* base, std::uint64_t size, ContainerHeaders* out, bool ignore_mark = false);
