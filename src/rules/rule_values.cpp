#include "rules/rule_values.h"

#include <cstring>

namespace {

struct FixedText {
    std::int32_t value;
    const char* text;
};

const FixedText fixed_texts[] = {
    {rule_always, "  Always  "},
    {rule_never, "   Never  "},
    {rule_on_demand, "On Demand "},
    {rule_on_change, "On Change "},
};

constexpr std::int64_t hour = 3600;

}  // namespace

void rule_value_text(std::int32_t value, char* dest) {
    for (const FixedText& f : fixed_texts)
        if (f.value == value) {
            std::memcpy(dest, f.text, rule_text_width);
            return;
        }
    std::int64_t seconds = value;
    std::memcpy(dest, seconds < 0 ? "Every" : "After", 5);
    if (seconds < 0) seconds = -seconds;

    std::int64_t number = seconds / hour;
    char unit = 'h';
    // The largest unit that divides evenly wins: 36 hours stay 36h, 48 become 2d, 168 become 1w.
    // From 1000 up, the remainder is dropped.
    if (number >= 1000 || number % 24 == 0) {
        std::int64_t days = number / 24;
        number = days;
        unit = 'd';
        if (days >= 1000 || days % 7 == 0) {
            number = days / 7;
            unit = 'w';
        }
    }
    // The last digit is character 6; a long number runs back over the word.
    int pos = 6;
    do {
        dest[pos--] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number > 0 && pos >= 0);
    dest[7] = unit;
}

std::int32_t parse_period(const char* text) {
    const char* p = text;
    // A period begins with its number: anything else would store On Change.
    if (*p < '0' || *p > '9') return period_refused;
    std::int64_t n = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        n = n * 10 + (*p - '0');
        if (n > rule_longest_period) return period_refused;
    }
    while (*p == ' ') ++p;
    n *= hour;
    if (*p != 'h' && *p != 'H') {
        n *= 24;
        if (*p != 'd' && *p != 'D') n *= 7;
    }
    // Past the longest period an After value would turn into Never or On
    // Demand, and its Every value into another kind as well.
    return n > rule_longest_period ? period_refused : static_cast<std::int32_t>(n);
}
