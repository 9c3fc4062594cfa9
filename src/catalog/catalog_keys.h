// Key values of the catalog indexes, byte for byte. Numbers in keys are
// little-endian, so keys that begin with a number order by its low byte first.
// Builders write exactly the key's length into out.
#pragma once

#include <cstdint>

#include "catalog/catalog_files.h"

struct RuleRecord;

// Keys 7, 8, 9, 11, 17 and 21: one 16-bit number.
void number_key(std::uint16_t number, std::uint8_t* out);

// Key 12: volume number, file set number, drive number.
void volume_contents_key(std::int16_t volume, std::int16_t file_set, std::int16_t drive, std::uint8_t* out);

// Key 13: the volume name as a name field.
void volume_name_key(const char* name, std::uint8_t* out);

// Key 10: the first length bytes of a volume's rotation reference (length is
// the key's length in the open index, at most 64; bytes past the reference's
// 10 are zero).
void rotation_key(const std::uint8_t* reference, int length, std::uint8_t* out);

// Key 18: parent number, leaf name as a name field (cut to 12), own number.
void dir_child_key(std::uint16_t parent, const char* name, std::uint16_t own, std::uint8_t* out);

// Key 19 of a rule record: its first 16 bytes, with the starname field zeroed
// for a default rule (specificity != 0 or any wildcard) and kept for a file's
// own rule; the 4 position bytes are zero (the kit fills them).
void rule_key(const RuleRecord& rule, bool own_rule, std::uint8_t* out);
// Key 19 search start: (dir, name field of name or zeros, specificity, 0).
void rule_search_key(std::uint16_t dir, const char* name, std::int16_t specificity, std::uint8_t* out);

// Key 20: directory number, file name as a name field.
void file_key(std::uint16_t dir, const char* name, std::uint8_t* out);
