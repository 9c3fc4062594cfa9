// The display text and the typed form of rule values (catalog/rule_record.h).
#pragma once

#include <cstdint>

#include "catalog/rule_record.h"

constexpr int rule_text_width = 10;

// Writes the value's text into dest, a column of 10 characters that the caller
// has filled with blanks: the fixed values give their 10-character texts
// ("  Always  ", "   Never  ", "On Demand ", "On Change "); a period writes
// "After" or "Every" in characters 0 to 4, the number right-aligned to
// character 6 and the unit letter h, d or w as character 7 (After 1d,
// Every 1w, After36h). No terminator is written.
void rule_value_text(std::int32_t value, char* dest);

// A typed period: decimal digits from the first character, blanks, then the
// unit: "h" hours, "d" days, anything else weeks. Returns seconds, at most
// rule_longest_period; period_refused for a text that does not begin with a
// digit or a period longer than that (never a value of another kind).
constexpr std::int32_t period_refused = -1;
std::int32_t parse_period(const char* text);
