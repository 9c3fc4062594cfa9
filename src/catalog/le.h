// Little-endian fields of catalog records and keys, read and written byte by
// byte. Texts are bounded: a text field of n bytes holds at most n - 1
// characters and its terminator.
#pragma once

#include <cstdint>

inline std::uint16_t get_u16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::int16_t get_i16(const std::uint8_t* p) { return static_cast<std::int16_t>(get_u16(p)); }
inline std::uint32_t get_u32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline std::int32_t get_i32(const std::uint8_t* p) { return static_cast<std::int32_t>(get_u32(p)); }

inline void put_u16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void put_i16(std::uint8_t* p, std::int16_t v) { put_u16(p, static_cast<std::uint16_t>(v)); }
inline void put_u32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void put_i32(std::uint8_t* p, std::int32_t v) { put_u32(p, static_cast<std::uint32_t>(v)); }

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
