// The rule record: 36 bytes in file 3, key 19.
#pragma once

#include <cstdint>

#include "catalog/catalog_files.h"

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
