// Logical attributes: every attribute the program hands to the window kit is
// an index into one table of 54 pairs of video attributes, the first of each
// pair for monochrome screens (video modes 0, 2 and 7), the second for colour.
#pragma once

constexpr int logical_attr_count = 54;

// The indexes the program uses by name.
constexpr int ATTR_KIT_DEFAULT = 1;        // the kit's default window attribute
constexpr int ATTR_REVERSE_BORDER = 2;     // the blank reverse border
constexpr int ATTR_MENU = 3;               // pull-down menus, hot letters of the menu bar
constexpr int ATTR_MESSAGE = 6;            // the message line
constexpr int ATTR_HISTORY_HEAD = 14;      // the file history's column heads
constexpr int ATTR_HISTORY = 31;           // the file history window
constexpr int ATTR_STATUS = 32;            // status line, prompts and typed text
constexpr int ATTR_OFFERED = 33;           // the text a prompt offers, before it is edited
constexpr int ATTR_DEFAULT_ANSWER = 34;    // the default "n" of yes/no questions, "COMMAND>"
constexpr int ATTR_MENU_HIGHLIGHT = 35;    // the highlighted menu item
constexpr int ATTR_FORM_TEXT = 37;         // texts of the configuration form
constexpr int ATTR_BACKGROUND = 38;        // screen background, normal tree and file rows
constexpr int ATTR_CURSOR_LINE = 40;       // the cursor line
constexpr int ATTR_SELECTED = 41;          // selected rule column, highlighted form field
constexpr int ATTR_MARK = 42;              // tag mark, filter, sort and totals texts
constexpr int ATTR_OWN_RULE = 44;          // rows with a rule of their own
constexpr int ATTR_ARCHIVE_ONLY = 46;      // archive-only rows, catalog-only directories
constexpr int ATTR_ARCHIVE_ONLY_CURSOR = 48;
// Added to a row's attribute for the archive-only form of the same row
// (38 -> 46, 40 -> 48): archive-only files, directories only the catalog knows.
constexpr int ATTR_ARCHIVE_ONLY_STEP = ATTR_ARCHIVE_ONLY - ATTR_BACKGROUND;

// The video attribute of a logical attribute in a video mode (monochrome
// column for modes 0, 2 and 7, colour otherwise); -1 outside the table.
int video_attribute_in_mode(int logical, int mode);
// The same for the current video mode; this is the kit's attribute map.
int video_attribute(int logical);
// Makes video_attribute the window kit's attribute map.
void install_attributes();
