// Context help: F1 shows the help page of the place the user is in.
//
// A context number is a page number of the help file (shell/help_file.h).
// Inside help PgDn and PgUp page, Home goes to the general help, F1 to F10
// jump to the pages of the function keys, and Esc returns.
#pragma once

// The help pages of F1 to F10 inside help.
constexpr int function_key_pages[10] = {4, 5, 8, 9, 11, 14, 18, 20, 23, 101};

// Shows help from page `context` until Esc. Without memory for the page or
// the window: message 927; without a help file, or a context past its end:
// message 928. Paging past the last page rings the bell and keeps the page.
void show_help(int context);
