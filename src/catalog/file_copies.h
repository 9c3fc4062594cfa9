// The file records and copy chains of the Archive History that is open, as
// the tag set and the file history read them.
//
// A file record (key 20: directory number, name field) heads two chains of
// copy records, newest first: its save copies and its checkpoint copies.
// Every read error of the kit is fatal through check_isam; a chain that comes
// back to a record it has already passed (a damaged Archive History) is fatal
// as message 810, so no walk over a chain can go on for ever.
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_set>

#include "catalog/history_records.h"

// The file record of name in directory dir; false when there is none.
bool read_file_record(std::uint16_t dir, const char* name, FileRecord* out);

// The state bits of a file record (bits 0 to 2): file_state_migrated,
// file_state_excluded or another value.
inline int file_state_value(const FileRecord& record) { return record.state & 0x07; }

// The side of a file record that the file list shows and the tag set counts:
// the save side when the last save is later than the last checkpoint, else
// the checkpoint side.
inline bool shows_save_side(const FileRecord& record) { return record.last_save > record.last_checkpoint; }
inline std::int32_t shown_time(const FileRecord& record)
{
    return shows_save_side(record) ? record.last_save : record.last_checkpoint;
}
inline std::uint32_t shown_chain(const FileRecord& record)
{
    return shows_save_side(record) ? record.save_chain : record.checkpoint_chain;
}

// One chain, newest copy first.
class CopyChain {
public:
    explicit CopyChain(std::uint32_t head) : next_(head) {}
    // The next copy and its position; false at the end of the chain, and
    // after message 810 when the chain loops.
    bool next(CopyRecord* copy, std::uint32_t* position = nullptr);
    bool at_end() const { return next_ == 0; }

private:
    std::uint32_t next_;
    std::unordered_set<std::uint32_t> passed_;
};

// The newest copy of a chain; false when the chain is empty.
bool newest_copy(std::uint32_t chain, CopyRecord* copy);

// Visits the file records of directory dir in key order (key 20), with each
// record's file name. The visitor must not search key 20 itself.
void for_each_file_record(std::uint16_t dir,
                          const std::function<void(const char* name, const FileRecord& record)>& visit);
