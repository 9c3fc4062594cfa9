// Directories the Archive History could not record (the catalog is read-only,
// the disk is full): kept for this run only, each under the number it would
// have had, so that the tree shows them and they can be entered. They have no
// rules and no history yet. Forgotten whenever an Archive History is opened or
// closed, so that the next one records them if it can.
#pragma once

#include <cstdint>

// Remembers path (with its parent's number) under number; returns number.
std::uint16_t remember_unrecorded_dir(const char* path, std::uint16_t number, std::uint16_t parent);
bool find_unrecorded_dir(const char* path, std::uint16_t* number);
// The path remembered under number, or nullptr.
const char* unrecorded_dir_path(std::uint16_t number);
// The first key 18 entry (parent, name field, own number) of an unrecorded
// directory above `after`, into found; false when there is none.
bool next_unrecorded_child(const std::uint8_t* after, std::uint8_t* found);
void forget_unrecorded_dirs();

// The parent of a directory path: what stands before the last backslash after
// the first character; without one, the first character alone. Returns the
// name after it.
const char* dir_parent(const char* path, char* parent, int size);
