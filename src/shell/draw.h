// Small drawing routines many parts of the program share.
#pragma once

struct Window;

// Writes the text (or one character) at the window's cursor, each character
// in the given logical attribute, the cursor advancing. The window's own
// attribute stays. Returns the kit's result: 0, or -1 on failure.
int write_in_attr(int attr, const char* text, Window* w);
int write_char_in_attr(int attr, int ch, Window* w);
// Sets the attribute of count cells from (row, col) along the row, leaving
// the text and the cursor; cells past the row's end are left out. 0, or -1
// when the place or the attribute is not usable.
int set_attr_run(int row, int col, int count, int attr, Window* w);
// Draws run-length text along one row with the window's margins off: each
// run is an optional decimal count and one character drawn count times (a
// missing or zero count means once); "80\xC4" is a rule of 80 characters 196.
// A run stops at the row's end. 0, or -1 when the place is not usable.
int draw_runs(Window* w, int row, int col, const char* text);
