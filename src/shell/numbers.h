// Numbers in fixed columns: grouped with commas, or scaled to fit.
#pragma once

#include <cstdint>

// Writes value in decimal right-aligned in exactly width characters and a
// terminator (dest holds width + 1 bytes), with a "," between groups of three
// digits counted from the right; a minus sign takes no part in the grouping.
// When the number fits only without its leftmost comma, that comma is left
// out; when it does not fit even so, all width characters are "*".
// A width below 1 gives the empty text. Returns dest.
char* format_number(std::int64_t value, char* dest, int width);

// A byte count in exactly width characters (dest holds width + 1 bytes):
// plain decimal, right-aligned, when it fits; else scaled to whole K, M, G, T,
// P or E (1024 steps, rounded down) with the letter, in the same width, so a column
// is never shifted or cut. Only when even the largest unit does not fit are
// all width characters "*". Returns dest.
char* scaled_size(std::int64_t bytes, char* dest, int width);

// A byte count in a column of width characters (dest holds width + 1
// bytes): format_number's grouped form when it fits, else scaled_size's.
// Returns dest.
char* grouped_size(std::int64_t bytes, char* dest, int width);

// A count of things (files) in exactly width characters: plain decimal,
// right-aligned, when it fits; else in whole thousands, millions ... with K,
// M, G, T, P or E (1000 steps, rounded down) in the same width. All "*" only
// when even the largest unit does not fit. Returns dest.
char* scaled_count(std::int64_t count, char* dest, int width);
