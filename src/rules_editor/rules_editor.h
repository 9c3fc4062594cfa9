// The rules editor: while rules mode is on, the file list shows the default
// rules of its directory as rows at its head ("D") and for every file the
// rule that governs it, in three columns (Check Pt, Save, Migrate) of which
// one is selected. Enter changes the selected column of the highlighted
// row, Ins adds a default rule, Del deletes the row's own rule, "?" and F9
// explain the row's rule, Esc leaves rules mode. Every change is written at
// once under the workstation lock.
#pragma once

// The main loop offers every key to rules_key first while rules mode is on:
// 1 when the key was taken, 0 when the main loop is to handle it.
int rules_key(int key);

// The browser's rules view (installed as its hooks): the rule columns and
// the mark of a file's row (row holds at least 47 characters), and the
// default rules of the directory as rows at the head of the listing (their
// count). Both need the rule context of the directory shown.
void rule_columns(const char* name, char* row);
int list_default_rules(const char* path);

// Leaves rules mode: the status line, the menu bar and the file list as
// outside it. An open rules prompt ends and the workstation lock goes.
void leave_rules_mode();

// The workstation lock that the rules editor took is released once none of
// its prompts or pop-ups is open any more, whatever ended it (another prompt
// opened over it, a menu): the main loop calls this before every key.
void release_abandoned_rules_lock();

// The text the two period prompts offer: "1 w" at start, then the period
// typed last.
const char* period_default();

// The status line of rules mode while no prompt is open.
const char* rules_status_text();
