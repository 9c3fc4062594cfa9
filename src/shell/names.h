// The padded form of a DOS file name, used in file rows and for sorting.
//
// A padded name is 12 bytes with no terminator: the base name left-justified
// in bytes 0 to 7, the dot and the extension from byte 8 (bytes 8 to 11),
// spaces elsewhere. (The catalogs' zero-filled name field is a different form.)
#pragma once

constexpr int padded_name_size = 12;
constexpr int padded_ext_offset = 8;

// Fills the 12 bytes of padded with spaces, then copies name character by
// character, jumping to byte 8 at a ".". Returns the number of bytes up to the
// last one written. Characters that would fall past byte 11 are dropped.
int padded_name(const char* name, char* padded);

// Undoes padded_name: bytes 0 to 7 up to the first space, then bytes 8 to 11 up
// to the first space, terminated. plain must hold padded_name_size + 1 bytes.
// Returns the length of the text.
int plain_name(const char* padded, char* plain);
