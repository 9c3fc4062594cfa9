// Walking a container file by its path, outside the kit's file table: every
// header block, record, space, delete chain entry and key, in order, while every
// invariant of the format is checked. The dump and check tools are built on it;
// a layer above (the catalogs) hooks in its record decoder and its own
// invariants through the callbacks and reports through `fault`.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/isam/format.h"
#include "platform/isam/isam.h"

struct IsamRecord {
    IsamPos pos = 0;
    const std::uint8_t* data = nullptr;
    int length = 0;             // fixed: the record length; variable: the data length
    bool free = false;          // in the delete chain, or a free space
    SpaceHeader space;          // variable-length files only
};

struct IsamWalker {
    // Each header block: 0 the host, i member slot i (blank slots are skipped).
    std::function<void(int block, const IsamHeader& h)> header;
    // Each fixed record slot, or each space in use or free, in file order.
    std::function<void(const IsamRecord& r)> record;
    // The delete chain of a fixed-length file, top first.
    std::function<void(IsamPos pos)> chain;
    // The keys of each defined key in key order (block as for header).
    std::function<void(int block, const std::uint8_t* key, int length, IsamPos pos)> key;
    // The space index of a variable-length file in key order.
    std::function<void(std::uint16_t length, IsamPos pos)> space_key;
    // One line per fault found.
    std::function<void(const char* text)> fault;
};

// Walks and checks the file; returns the number of faults (0 when sound), or
// -1 when the file cannot be read at all (reported through fault as well).
int isam_walk(const char* path, const IsamWalker& walker);
