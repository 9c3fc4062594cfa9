// Expected record and key images, written out byte by byte from the shared
// layouts: a fill for the bytes a case does not name, then fields at offsets.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

struct At {
    int offset;
    Bytes bytes;
};

inline Bytes image(int size, std::uint8_t fill, std::initializer_list<At> fields) {
    Bytes b(static_cast<std::size_t>(size), fill);
    for (const At& f : fields)
        for (std::size_t i = 0; i < f.bytes.size(); ++i) b.at(static_cast<std::size_t>(f.offset) + i) = f.bytes[i];
    return b;
}

// The characters of s, then zero bytes up to n (no terminator when s has n).
inline Bytes txt(const std::string& s, int n) {
    Bytes b(s.begin(), s.end());
    b.resize(static_cast<std::size_t>(n), 0);
    return b;
}

// "" when equal, else the first offset that differs with both bytes.
inline std::string first_difference(const Bytes& got, const Bytes& want) {
    if (got.size() != want.size())
        return "size " + std::to_string(got.size()) + ", want " + std::to_string(want.size());
    for (std::size_t i = 0; i < got.size(); ++i)
        if (got[i] != want[i])
            return "offset " + std::to_string(i) + ": " + std::to_string(got[i]) + ", want " + std::to_string(want[i]);
    return "";
}
