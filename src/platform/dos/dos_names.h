// DOS 8.3 names.
#pragma once

#include <string>

// True for a valid 8.3 name in either case: a base of 1-8 characters and an
// optional extension of 1-3 after one dot, of letters, digits and
// ! # $ % & ' ( ) - @ ^ _ ` { } ~.
bool is_dos_name(const char* name);

// The upper case DOS form of a name as typed ("readme.txt" -> "README.TXT", a
// trailing dot dropped); false when it is not a DOS name (wildcards are not).
bool dos_name_form(const char* typed, std::string* out);

// The 11-character blank-padded form of a name or pattern (base 8, extension 3),
// upper case; "*" fills the rest of its part with "?". "." and ".." keep their
// dots in the base.
void dos_fcb_form(const char* name, char out[11]);

// Preference among host spellings of one DOS name: 0 the upper case spelling,
// 1 the lower case one, 2 any other (then byte order decides).
int host_spelling_rank(const char* host_name);
// True when host name a is preferred over b for the same DOS name.
bool host_spelling_before(const char* a, const char* b);
