// The passwords of the configuration record ("ChkPt Password:", "Save
// Password:") are stored scrambled: each character c (1 to 255) becomes
//
//     ((c - 1) * 37 + 91) mod 255 + 1
//
// a one-to-one mapping of the bytes 1 to 255 onto themselves that never gives
// the zero byte, so the stored text keeps the password's length and its
// terminator. Every program that reads the record uses these functions: the
// configuration form scrambles, the engines unscramble to check.
#pragma once

#include "catalog/config_record.h"

char scramble_password_char(char plain);
char unscramble_password_char(char stored);

// Scrambles (or unscrambles) text into out of size bytes: at most size - 1
// characters, always terminated. out may be text.
void scramble_password(const char* text, char* out, int size);
void unscramble_password(const char* text, char* out, int size);

// Whether a typed password is the one stored scrambled (a stored empty text
// is no password: nothing matches it but an empty entry). At most
// password_size - 1 characters count, as the record holds no more.
bool password_matches(const char* stored, const char* typed);
