// Rule values: one signed 32-bit value per archive action (Check Point, Save,
// Migrate), with their display text and typed form.
#pragma once

#include <cstdint>

constexpr std::int32_t rule_always = -1;
constexpr std::int32_t rule_on_change = 0;
constexpr std::int32_t rule_never = 0x7FFFFFFD;
constexpr std::int32_t rule_on_demand = 0x7FFFFFFF;
// Never written; the migration test takes it for Never.
constexpr std::int32_t rule_unused = 0x7FFFFFFE;
// The longest period parse_period gives: the largest After value that is not
// one of the fixed values above.
constexpr std::int32_t rule_longest_period = 0x7FFFFFFC;

constexpr int rule_text_width = 10;

// Writes the value's text into dest, a column of 10 characters that the caller
// has filled with blanks: the fixed values give their 10-character texts
// ("  Always  ", "   Never  ", "On Demand ", "On Change "); a period writes
// "After" or "Every" in characters 0 to 4, the number right-aligned to
// character 6 and the unit letter h, d or w as character 7 (After 1d,
// Every 1w, After36h). No terminator is written.
void rule_value_text(std::int32_t value, char* dest);

// A typed period: decimal digits from the first character (none gives 0),
// blanks, then the unit: "h" hours, "d" days, anything else weeks. Returns
// seconds, at most rule_longest_period.
std::int32_t parse_period(const char* text);
