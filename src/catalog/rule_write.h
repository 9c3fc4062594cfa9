// Writing a rule record of the Archive History, inside a catalog write.
#pragma once

#include <cstdint>

#include "catalog/rule_record.h"

// Writes the rule at position pos, or (pos 0) as a new record whose key 19
// entry (the file's own rule key when own_rule) is added once the record is
// written. False, the kit's error told (check_isam), when no record could be
// had.
bool store_rule_record(const RuleRecord& rule, std::uint32_t pos, bool own_rule);
