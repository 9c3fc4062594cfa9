// Code page 437, the character set of the screen, from and to Unicode.
#pragma once

#include <cstdint>

// The code page 437 byte of a Unicode code point, or -1 when it has none.
// Printable ASCII maps to itself; control characters have none.
int cp437_from_unicode(char32_t c);

// The Unicode code point shown for a code page 437 byte (0 shows as a blank).
char32_t unicode_of_cp437(std::uint8_t b);
