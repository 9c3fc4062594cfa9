// The program's own state (one instance, zero at start unless said otherwise),
// shared by the main loop, the browser, the rules editor and the prompts.
#pragma once

// The directory tree must be read again before it is shown; set at start-up
// and by the operations that change directories or the drive.
int tree_stale();
void set_tree_stale(int value);

// 1 while the tree window has the cursor, 0 while the file window has it.
int tree_focus();
void set_tree_focus(int value);

// 1 while the file list is in rules mode (entered through enter_rules_mode,
// left by the rules editor).
int rules_mode();
void set_rules_mode(int value);

// The selected rule column of the file list in rules mode: 0 Check Pt,
// 1 Save, 2 Migrate; it starts rule_column_first + rule_column_width * n
// columns into the file row.
constexpr int rule_column_first = 15;
constexpr int rule_column_width = 10;
int rule_column();
void set_rule_column(int column);

// When 1, the reserved area at the start of the program's data is tested
// after every key (Alt-N toggles it); 0 at start.
int null_check();
void set_null_check(int value);

// The drive and directory current when the program started ("C:\USERS\JOE");
// shut_down goes back there.
constexpr int start_path_size = 130;
const char* start_path();
void set_start_path(const char* path);
