// The rule record: 36 bytes in file 3, key 19.
#pragma once

#include <cstdint>

#include "catalog/catalog_files.h"

// Rule values: one signed 32-bit value per archive action (Check Point, Save,
// Migrate).
constexpr std::int32_t rule_always = -1;
constexpr std::int32_t rule_on_change = 0;
constexpr std::int32_t rule_never = 0x7FFFFFFD;
constexpr std::int32_t rule_on_demand = 0x7FFFFFFF;
// Never written; the migration test takes it for Never.
constexpr std::int32_t rule_unused = 0x7FFFFFFE;
// The longest period parse_period gives: the largest After value that is not
// one of the fixed values above.
constexpr std::int32_t rule_longest_period = 0x7FFFFFFC;

struct RuleRecord {
    std::uint16_t dir = 0;             // directory number
    std::uint8_t starname[12] = {};    // name field; a file's own rule: its name
    std::int16_t specificity = 0;      // 0 for a file's own rule
    std::int32_t checkpoint = 0;
    std::int32_t save = 0;
    std::int32_t migrate = 0;
    std::uint8_t tail[8] = {};         // zero in records this program makes
};

void decode_rule_record(const std::uint8_t* bytes, RuleRecord* out);
void encode_rule_record(const RuleRecord& in, std::uint8_t* bytes);
