// The rule context and the rule lookup.
//
// The rule context is a stack of frames, one per directory level of the
// directory in view, the root at the bottom. A frame holds the directory's
// number and its default rules, most specific first. find_rule looks for the
// file's own rule by an index search, then matches the default rules in memory
// from the file's directory down to the root.
#pragma once

#include <cstdint>
#include <functional>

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

// The record position of the rule find_rule found when it is the file's own
// rule in the directory of the rule context: its rule keyed by its name, or a
// default rule of that directory whose starname is the name. 0 for a rule
// inherited from a directory above, even one whose starname is the name.
std::uint32_t own_rule_position();

// How a rule of the lookup matched a name.
enum class RuleMatchKind {
    own_key,        // the file's own rule, keyed by its name
    exact_default,  // a default rule whose starname is the name
    starname,       // a default rule whose starname matches the name
};

// One rule that matches a name, as the lookup meets it.
struct RuleMatch {
    const RuleRecord* rule;
    std::uint32_t position;  // record position in the rule file
    int level;               // frame: 0 the root, rule_context_levels() - 1 the directory in view
    RuleMatchKind kind;
};

// Visits every rule that matches name in the order find_rule tries them: the
// file's own rule, then the default rules of each frame from the directory in
// view down to the root, most specific first. The first one visited is the
// one find_rule returns; the others are the rules it wins against. visit
// returns false to stop. Needs the rule context (rule_context).
void visit_matching_rules(const char* name, const std::function<bool(const RuleMatch&)>& visit);

// The frames of the rule context (the root and each directory on its path).
int rule_context_levels();
// Whether the key of the rule find_rule found holds the file's name (a
// file's own rule) rather than zeros (a default rule): the key to delete.
bool found_rule_keyed_by_name();
