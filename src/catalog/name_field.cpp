/*
 * Converts names between C strings and fixed 12-byte fields.
 */
#include "catalog/name_field.h"

#include <cstring>

void to_name_field(const char* name, unsigned char* field) {
    int i = 0;
    for (; i < name_field_size && name[i]; ++i) field[i] = static_cast<unsigned char>(name[i]);
    for (; i < name_field_size; ++i) field[i] = 0;
}

char* from_name_field(const unsigned char* field, char* text) {
    // One byte more than the field, so that a full 12-character name still gets its terminator; a
    // caller's own buffer needs the same 13.
    static char shared[name_field_size + 1];
    if (!text) text = shared;
    int i = 0;
    for (; i < name_field_size && field[i]; ++i) text[i] = static_cast<char>(field[i]);
    text[i] = '\0';
    return text;
}
