// Directory name records read straight from the open Archive History, for the
// directory numbers (dir_numbers.cpp): by number through key 17, by path
// through the probe sequence or through the key 18 entries of its parents.
// Shared inside the catalog layer only.
#pragma once

#include <cstdint>

#include "catalog/history_records.h"
#include "platform/isam/isam.h"

// The record at pos, read into the one work buffer (good until the next read).
// A record that is not a directory name record makes the Archive History
// corrupt (fatal, 810).
const DirNameRecord& read_dir_record(IsamPos pos);

// The work buffer itself, for a path that is handed out from elsewhere.
DirNameRecord& dir_work_record();

// The position of number's record (key 17); 0 when the number is free.
IsamPos dir_record_position(std::uint16_t number);

// Splits path into its parent (written to parent, dir_path_max + 1 bytes) and
// returns its leaf: the parent is what stands before the last backslash after
// the first character; without one, the first character alone. Null for a
// path of one character, which has no parent.
const char* split_dir_path(const char* path, char* parent);

enum class DiskProbe { found, free, undecided };

// The first `steps` numbers of path's probe sequence: found (the number that
// holds path), free (the first free number, where path would go) or
// undecided when every one of them holds another path.
DiskProbe probe_on_disk(const char* path, int steps, std::uint16_t* number);

// Whether path is found under its parent in key 18, the parent found the same
// way down to its first character (the root), which must lie at the first
// numbers of its probe sequence. Each candidate's record is compared whole, as
// key 18 holds the leaf cut to 12 characters. False says nothing of a path
// that another program registered without its key 18 entry. Moves key 18's
// current key.
bool find_by_parents(const char* path, std::uint16_t* number);
