// The DOS command: the command window and the command interpreter run from it.
#pragma once

struct EditRecord;

// F5 and the Utility menu's first item: the command window with "COMMAND>"
// and the previous command offered.
void open_command_window();
// Redraws "COMMAND>" and the command line while the command window is
// shown; nothing otherwise (actions that did not end the program call it).
void redraw_command_prompt(EditRecord* record);
// Runs the command (the two halves joined, at most 99 characters) through
// the command interpreter with the screen saved, the terminal given back
// and the catalogs closed; reopens the catalogs with the start-up checks,
// waits for a key when `wait` is set, restores the screen, shows message
// 905 for a non-zero result and rebuilds the file list.
void run_command(const char* before, const char* after, bool wait);
