/*
 * Keeps the shared state in file-local variables behind plain getters and setters. Values are
 * stored unchecked, so callers must keep to the documented ranges.
 */
#include "shell/program_state.h"

#include <cstdio>

namespace {

int stale = 0;
int focus = 0;
int rules = 0;
int rule_col = 0;
int null_checking = 0;
char start[start_path_size] = "";

}  // namespace

int tree_stale() { return stale; }
void set_tree_stale(int value) { stale = value; }
int tree_focus() { return focus; }
void set_tree_focus(int value) { focus = value; }
int rules_mode() { return rules; }
void set_rules_mode(int value) { rules = value; }
int rule_column() { return rule_col; }
void set_rule_column(int column) { rule_col = column; }
int null_check() { return null_checking; }
void set_null_check(int value) { null_checking = value; }
const char* start_path() { return start; }
// A null path becomes the empty text; one longer than 129 characters is cut to leave room for the
// terminator.
void set_start_path(const char* path) { std::snprintf(start, sizeof start, "%s", path ? path : ""); }
