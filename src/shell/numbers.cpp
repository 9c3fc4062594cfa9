#include "shell/numbers.h"

#include <cstdio>
#include <cstring>

namespace {

// Fills all width characters with c and terminates.
char* fill(char* dest, int width, char c)
{
    std::memset(dest, c, static_cast<std::size_t>(width));
    dest[width] = '\0';
    return dest;
}

// Right-aligns text (of length n) in width characters; false when it is longer.
bool right_align(const char* text, int n, char* dest, int width)
{
    if (n > width)
        return false;
    std::memset(dest, ' ', static_cast<std::size_t>(width - n));
    std::memcpy(dest + (width - n), text, static_cast<std::size_t>(n));
    dest[width] = '\0';
    return true;
}

}  // namespace

char* format_number(std::int64_t value, char* dest, int width)
{
    if (width < 1) {
        dest[0] = '\0';
        return dest;
    }
    // Digits right to left, from the unsigned magnitude (INT64_MIN included).
    std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    char digits[20];
    int ndigits = 0;
    do {
        digits[ndigits++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);

    // The full text, built from the right: sign, digits, and a comma before
    // every group of three but the first.
    char full[32];
    int at = static_cast<int>(sizeof full);
    int leftmost_comma = -1;
    for (int i = 0; i < ndigits; ++i) {
        if (i > 0 && i % 3 == 0) {
            full[--at] = ',';
            leftmost_comma = at;
        }
        full[--at] = digits[i];
    }
    if (value < 0)
        full[--at] = '-';
    const int n = static_cast<int>(sizeof full) - at;
    if (right_align(full + at, n, dest, width))
        return dest;
    if (leftmost_comma >= 0) {
        // Close the gap of the leftmost comma: everything left of it moves right.
        std::memmove(full + at + 1, full + at, static_cast<std::size_t>(leftmost_comma - at));
        if (right_align(full + at + 1, n - 1, dest, width))
            return dest;
    }
    return fill(dest, width, '*');
}

namespace {

char* scale_to_width(std::int64_t value, char* dest, int width, int step)
{
    if (width < 1) {
        dest[0] = '\0';
        return dest;
    }
    static const char units[] = " KMGTPE";
    std::int64_t amount = value;
    for (int u = 0; units[u] != '\0'; ++u) {
        char text[32];
        const int n = u == 0 ? std::snprintf(text, sizeof text, "%lld", static_cast<long long>(amount))
                             : std::snprintf(text, sizeof text, "%lld%c", static_cast<long long>(amount), units[u]);
        if (right_align(text, n, dest, width))
            return dest;
        amount /= step;
    }
    return fill(dest, width, '*');
}

}  // namespace

char* scaled_size(std::int64_t bytes, char* dest, int width) { return scale_to_width(bytes, dest, width, 1024); }

char* grouped_size(std::int64_t bytes, char* dest, int width)
{
    format_number(bytes, dest, width);
    if (width > 0 && dest[0] == '*') scaled_size(bytes, dest, width);
    return dest;
}

char* scaled_count(std::int64_t count, char* dest, int width) { return scale_to_width(count, dest, width, 1000); }
