// What the rules editor's own files share.
#pragma once

#include <cstdint>

#include "catalog/rule_record.h"

// The rule of a row of the file list, looked up afresh in the rule context.
struct RowRule {
    bool found = false;          // some rule governs the row
    RuleRecord rule;             // a copy of it
    std::uint32_t position = 0;  // its record position when it is the row's own, else 0
    bool keyed_by_name = false;  // its key holds the name (a file's own rule)
    bool default_row = false;    // the row is one of the directory's default rules
    char name[13] = {};          // the row's file name or starname
};
// The rule of row `row`; false when there is no such row. The rule context
// is loaded again first, so what another workstation wrote is seen.
bool row_rule(int row, RowRule* out);
// The starname of default-rule row `row` (list_default_rules), or null.
const char* default_row_starname(int row);

// The workstation lock for an edit: true when held; else message 714.
bool take_rules_lock();
// Releases it (when the rules editor holds it).
void release_rules_lock();
bool rules_lock_taken();

// The status line of rules mode while no prompt is open.
void rewrite_status_line();
// The file list's cursor row drawn again with the selected column.
void redraw_cursor_row();

// Writes the rule: a new record (position 0) is written before its key is
// added, so no key ever points at a record not yet written. The catalogs'
// files are reopened, the lock released, the file list rebuilt and the
// status line rewritten. False when the catalog refused the write (told).
// own_key: a new record is keyed by its name (a file's own rule), else as a
// default rule.
bool store_rule(const RuleRecord& rule, std::uint32_t position, bool own_key);
// The directory number of the directory shown, registering it; false when
// it could not be recorded.
bool current_dir_number(std::uint16_t* number);

// Enter on a row: the pop-up menu of the six kinds for the selected column.
void edit_row_column();
// Enter with a period prompt open: its value is stored.
void finish_period_prompt();
// Ins: the starname prompt; Enter with it open: the default rule stored.
void open_default_rule_prompt();
void finish_default_rule_prompt();
// Del on a row.
void delete_row_rule();
// "?" and F9: why the row has its rule.
void explain_row_rule();
// Whether a prompt of the rules editor is the active one.
bool rules_prompt_open();
