// Printing a view of the report viewer to PRN.
#pragma once

// The screen rows above the report list, then every line of the view from
// line 0 with two blanks in front, until the last line or until the user
// presses Esc or Ctrl-Break (a bell; the rest is not printed). Message 529
// when the printer cannot be opened, or when what was printed did not reach
// it whole.
void print_view();
