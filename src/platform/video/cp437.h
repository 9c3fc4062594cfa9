// Code page 437 on a terminal.
#pragma once

#include <cstdint>

// The Unicode character of a CP437 code as the PC draws it (0 and 255 blank).
char32_t cp437_to_unicode(std::uint8_t code);
// The CP437 code of a Unicode character, or -1 when the code page has none.
int cp437_from_unicode(char32_t ch);
// The code that typing the character gives: printable ASCII as it is, the
// code page's characters 128-254; -1 for the rest, so that typed or pasted
// glyphs of the control codes (♪ is 13, ◙ is 10) never act as keys.
int cp437_typed(char32_t ch);
// Writes the character as UTF-8 into out (room for 4), returns the length.
int utf8_encode(char32_t ch, char* out);
// Reads one UTF-8 character of a terminated text and moves past it; -1 when
// the bytes are no UTF-8 (then past the lead byte only).
long utf8_decode(const char** text);

// Without a UTF-8 terminal: the line-drawing shape of a code for the
// alternate character set, or 0 when it has none. Shapes are the terminfo
// ACS letters ('q' horizontal, 'x' vertical, 'l' 'k' 'm' 'j' corners,
// 't' 'u' 'w' 'v' tees, 'n' cross, arrows '+' ',' '-' '.', 'a' 'h' '0' blocks,
// 'f' degree, 'g' plus-minus, '~' bullet, 'y' 'z' less/greater-equal, '{' pi,
// '}' pound, '`' diamond).
char cp437_acs_shape(std::uint8_t code);
// The nearest plain ASCII character (box drawing as + - |, accents dropped).
char cp437_to_ascii(std::uint8_t code);
