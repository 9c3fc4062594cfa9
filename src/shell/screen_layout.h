// The fixed screen: every window the program defines once at start-up.
//
//   rows 0-1   title and a horizontal rule        row 22  sort line (file list)
//   row 2      tree label, file label             row 23  status line
//   row 3      tag totals, file column heads      row 24  menu bar
//   rows 4-21  tree (columns 0-33), file list (33-79, text from column 34)
//
// Pop-ups (history, results, help line, command line, menu bar overlay, drive
// space) are defined here as well and set and unset by the parts that use
// them. The message window belongs to shell/messages.h, the pull-down menu
// windows to shell/menus.h, the help window to shell/help.h.
#pragma once

struct Window;

Window* whole_screen_window();    // 25 x 80, attribute 38: background, the saved start-up image
Window* title_window();           // rows 0-2
Window* tree_label_window();      // row 2, col 2, 30 wide
Window* file_label_window();      // row 2, col 35, 43 wide
Window* tree_header_window();     // row 3, col 2, 30 wide, attribute 42
Window* file_header_window();     // row 3, col 35, 44 wide
Window* tree_window();            // rows 4-21, cols 0-33
Window* file_window();            // rows 4-21, cols 33-79, margin 1; field of 250 rows of 48
Window* sort_line_window();       // row 22, col 35, 44 wide
Window* status_window();          // row 23, attribute 32, left margin 3
Window* menu_bar_window();        // row 24
Window* history_window();         // pop-up: rows 4-11, cols 37-78, single line, attribute 31
Window* history_detail_window();  // pop-up: rows 7-10, cols 38-77
Window* results_label_window();   // pop-up over the tree label
Window* results_header_window();  // pop-up over the tag totals
Window* results_window();         // pop-up over the tree, left margin 2
Window* help_line_window();       // pop-up over the status line: help of a menu item
Window* command_window();         // pop-up over the status line: the DOS command
Window* menu_bar_overlay();       // pop-up over the menu bar while a pull-down is open
Window* drive_space_window();     // pop-up: rows 14-22, cols 21-54, " Drive Space: "

// Rows and width of the file window's menu field.
constexpr int file_field_rows = 250;
constexpr int file_field_width = 48;

// The status text (74 characters), written from the status window's column 0.
inline constexpr const char status_text[] =
    "\x18\x19\x1B\x1A to scroll.   +/- to tag files.   \x11\xC4\xD9 for history.   F1 for help.     ";
static_assert(sizeof status_text - 1 == 74);

// Puts the status text at column 0 of the status window.
void write_status_text();

// The start-up step that defines every window, paints the screen (from page 1
// of the help file, or by hand without one), writes the menu bar and saves
// the whole screen image. A help file whose page 1 cannot be read in full
// ends the program with "OVX.HLP file corrupted!" (exit code 1).
void set_up_screen();

// The video mode read by set_up_screen, and the screen's attribute then (the
// DOS command clears the screen with it and restores the mode).
int start_video_mode();
int start_screen_attribute();
