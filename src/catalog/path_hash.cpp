#include "catalog/dir_numbers.h"

namespace {
constexpr std::uint32_t hash_modulus = 65521;  // 0xFFF1
}

std::uint16_t path_hash(const char* text) {
    // A 32-bit signed accumulator: doubled, plus the character taken as a
    // signed byte; when it turns negative its sign bit is cleared and 1 added.
    std::uint32_t h = 0;
    for (const char* p = text; *p; ++p) {
        h = 2 * h + static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(*p)));
        if (h & 0x80000000u) h = (h & 0x7FFFFFFFu) + 1;
    }
    // The fix-up can leave exactly the sign bit (after -1); the remainder is then
    // taken of the negative value, as the engines' arithmetic does, and kept to
    // 16 bits.
    std::int64_t signed_h = static_cast<std::int32_t>(h);
    return static_cast<std::uint16_t>(signed_h % static_cast<std::int64_t>(hash_modulus));
}

std::uint16_t next_probe(std::uint16_t h, int* k) {
    if (h != 0) return static_cast<std::uint16_t>(((2u * h) & 0xFFFFu) % hash_modulus);
    ++*k;
    return static_cast<std::uint16_t>(2 * *k + 1);
}

bool probe_ended(std::uint16_t h, int k) { return h == 0 && 2 * (k + 1) + 1 >= dir_number_count; }
