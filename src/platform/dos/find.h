// The DOS directory search: disk transfer area, find first / find next, and the
// volume label.
//
// Normal files (read-only and archive included) are always found; hidden,
// system and directory entries only when the search attributes ask for them;
// the volume label entry only with attribute 8 on the root (attribute 8 alone
// gives the label alone). Entries come in a stable order (by name).
#pragma once

#include <cstdint>

// DOS find record (the transfer area of a search)
//   OFFSET SIZE FIELD
//        0    4  search number (this layer's search state), little-endian
//        4    4  position of the next entry in that search
//        8    4  high 32 bits of the size (files of 4 GiB and more)
//       12    9  reserved, zero
//       21    1  attribute byte
//       22    2  packed time
//       24    2  packed date
//       26    4  size, low 32 bits
//       30   13  name, "NAME.EXT", upper case, zero-terminated
constexpr int FIND_RECORD_SIZE = 4 + 4 + 4 + 9 + 1 + 2 + 2 + 4 + 13;
static_assert(FIND_RECORD_SIZE == 43);

struct FindEntry {
    char name[13] = {};
    uint8_t attributes = 0;
    uint16_t time = 0;
    uint16_t date = 0;
    uint64_t size = 0;
    uint32_t packed() const { return (uint32_t(date) << 16) | time; }
};
void decode_find_record(const uint8_t* record, FindEntry* out);

// 1Ah / 2Fh: the transfer area (a buffer of FIND_RECORD_SIZE bytes).
void dos_set_dta(uint8_t* dta);
uint8_t* dos_get_dta();
// 4Eh / 4Fh into the current transfer area: 0, DOSERR_NO_MORE_FILES,
// DOSERR_PATH_NOT_FOUND, DOSERR_NOT_READY (after the critical-error handler).
int dos_find_first(const char* pattern, uint8_t attributes);
int dos_find_next();

// The program's search: sets the transfer area to entry, searches, and puts the
// previous transfer area back. 0 or a DOS error code.
int find_first(const char* pattern, uint8_t attributes, uint8_t* entry);
int find_next(uint8_t* entry);

// The volume label of a drive (13 bytes cleared, then the label without the
// dot DOS puts after its eighth character); out is returned.
char* volume_label(char letter, char* out);

// DOS wildcard test of a name against a pattern ("*.*", "A?C.TXT"), both 8.3.
bool dos_name_matches(const char* pattern, const char* name);
