// Directory numbers: the 16-bit number of a directory path in the Archive
// History that is open.
//
// A path is written from the root of the drive without a drive letter: a single
// backslash for the root, then a backslash before each name (\A, \A\B). The
// root names of drives (ARCH1:SERVER1\LABEL1) are registered the same way. The
// number comes from path_hash; a collision is resolved by probing, so the
// number of a path never changes once it is registered. Every kit failure here
// is fatal through check_isam. A registration in a history whose every number
// is taken ends the program with message 819, "Archive History is full".
#pragma once

#include <cstdint>

// The record that holds a path is read into a buffer of this size.
constexpr int dir_record_buffer_size = 130;

// Directory numbers run from 0 to 65520, the numbers path_hash gives, so an
// Archive History holds at most this many directories.
constexpr int dir_number_count = 65521;

// 0 ... 65520; a text that leaves the accumulator at its sign bit alone (such
// as the single byte 0xFF) gives the 16-bit form of a negative remainder.
std::uint16_t path_hash(const char* text);

// The next number to try after h when h holds another path. k counts the
// restarts after 0 (3, 5, 7 ...); the caller starts it at 0.
std::uint16_t next_probe(std::uint16_t h, int* k);

// Whether the probe sequence ends at h after k restarts. Every sequence runs
// down to 0 within 19 steps and goes on from there along the same restarts,
// which visit every number before the next one (2k + 3) would leave the
// range: a sequence that ends has met every number.
bool probe_ended(std::uint16_t h, int k);

// The directory number of path, registering the path (and every parent it
// lacks) when it has none. Every registration goes through here. 0 after
// message 819 or 771 (when the reporter lets the program go on).
std::uint16_t dir_number(const char* path);

// The directory number of path, or 0 when the path is not registered; nothing
// is registered. A path that holds the number 0 also answers 0: callers that
// must tell the two apart use find_dir_entry.
std::uint16_t find_dir_number(const char* path);

// Whether path is registered; its number goes to *number.
bool find_dir_entry(const char* path, std::uint16_t* number);

// The path registered under number, or nullptr. The text lives in a work buffer
// until the next call of these functions.
const char* dir_path(std::uint16_t number);

// The registered paths are kept in memory while an Archive History is open;
// whoever opens or closes one calls this, so that the next call reads the
// history that is open then.
void forget_dir_numbers();
