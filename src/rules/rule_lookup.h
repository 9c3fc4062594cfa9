// The rule context and the rule lookup.
//
// The rule context is a stack of frames, one per directory level of the
// directory in view, the root at the bottom. A frame holds the directory's
// number and its default rules, most specific first. find_rule looks for the
// file's own rule by an index search, then matches the default rules in memory
// from the file's directory down to the root.
#pragma once

#include <cstdint>

#include "catalog/rule_record.h"

// Replaces the rule context with the frames of the root and of every directory
// on path ("\A\B"; a leading drive letter and ":" are ignored). A directory
// that has no number gets a frame without rules. Running out of memory ends
// the program with message 771.
void rule_context(const char* path);

// The rule that governs the file name in the directory of the rule context, or
// nullptr when no rule matches. The result is a copy that the next call
// replaces. Sets own_rule_position.
const RuleRecord* find_rule(const char* name);

// The record position of the rule find_rule found when it was found by exact
// name (the file's own rule, or a default rule whose starname is the name),
// else 0.
std::uint32_t own_rule_position();
