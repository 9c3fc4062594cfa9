// Text fields of catalog records and keys, read and written byte by byte. A
// text field of n bytes holds at most n - 1 characters and its terminator.
// The numbers beside them are little-endian (platform/le.h).
#pragma once

#include <cstdint>

#include "platform/le.h"

// Copies a text field of n bytes into text (room for n bytes): up to the first
// zero byte, at most n - 1 characters, always terminated.
inline void get_text(const std::uint8_t* p, int n, char* text) {
    int i = 0;
    for (; i < n - 1 && p[i]; ++i) text[i] = static_cast<char>(p[i]);
    text[i] = '\0';
}
// Writes text into a field of n bytes: at most n - 1 characters, then zeros.
inline void put_text(std::uint8_t* p, int n, const char* text) {
    int i = 0;
    for (; i < n - 1 && text[i]; ++i) p[i] = static_cast<std::uint8_t>(text[i]);
    for (; i < n; ++i) p[i] = 0;
}
