#include "catalog/catalog_keys.h"

#include <cstring>

#include "catalog/name_field.h"
#include "catalog/record_text.h"
#include "catalog/rule_record.h"

// Key values (numbers little-endian, compared as unsigned bytes)
//   KEY LENGTH  BYTES
//     7      2  drive number
//     8      2  protection number
//     9      2  a 16-bit value of the engines
//    10    any  the first bytes of a volume's rotation reference
//    11      2  volume number
//    12      6  volume number, file set number, drive number
//    13     12  volume name, name field
//    17      2  directory number
//    18     16  parent number (2), leaf name field (12), own number (2)
//    19     20  rule bytes 0-15 (starname zero for a default rule), position (4, high first)
//    20     14  directory number (2), file name field (12)
//    21      2  file set number

void number_key(std::uint16_t number, std::uint8_t* out) { put_u16(out, number); }

void volume_contents_key(std::int16_t volume, std::int16_t file_set, std::int16_t drive, std::uint8_t* out) {
    put_i16(out, volume);
    put_i16(out + 2, file_set);
    put_i16(out + 4, drive);
}

void volume_name_key(const char* name, std::uint8_t* out) { to_name_field(name, out); }

void rotation_key(const std::uint8_t* reference, int length, std::uint8_t* out) {
    for (int i = 0; i < length; ++i) out[i] = i < rotation_reference_size ? reference[i] : 0;
}

void dir_child_key(std::uint16_t parent, const char* name, std::uint16_t own, std::uint8_t* out) {
    put_u16(out, parent);
    to_name_field(name, out + 2);
    put_u16(out + 14, own);
}

void rule_key(const RuleRecord& rule, bool own_rule, std::uint8_t* out) {
    put_u16(out, rule.dir);
    if (own_rule)
        std::memcpy(out + 2, rule.starname, 12);
    else
        std::memset(out + 2, 0, 12);
    put_i16(out + 14, rule.specificity);
    std::memset(out + 16, 0, 4);
}

void rule_search_key(std::uint16_t dir, const char* name, std::int16_t specificity, std::uint8_t* out) {
    put_u16(out, dir);
    if (name)
        to_name_field(name, out + 2);
    else
        std::memset(out + 2, 0, 12);
    put_i16(out + 14, specificity);
    std::memset(out + 16, 0, 4);
}

void file_key(std::uint16_t dir, const char* name, std::uint8_t* out) {
    put_u16(out, dir);
    to_name_field(name, out + 2);
}
