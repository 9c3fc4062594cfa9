// The menu bar on row 24 and its six pull-down menus.
//
// A pull-down opens upwards above the menu bar (its bottom border on row 22);
// the help line of the highlighted item shows on row 23. open_menu returns
// what ended the menu: an item number (1 up), 0 for Esc or Ctrl-F, -1 when a
// window could not be set, or the key code of a key that closes the menu
// (function keys, Left, Right, the grey pad keys, Tab, Shift-Tab, "*", "+",
// "-", "/"), which the main loop acts on as if typed.
#pragma once

struct Window;

// The six menus in bar order; Left and Right move along it with wrap-around.
enum MenuId { MENU_SELECT, MENU_ARCHIVE, MENU_DISPLAY, MENU_FILE, MENU_UTILITY, MENU_QUIT };
constexpr int menu_count = 6;

// A "%" marks the character before it as a hot letter and takes no column.
inline constexpr const char menu_bar_text[] =
    "   S%elect       A%rchive      D%isplay      F%ile         U%tility      Q%uit      ";

// One pull-down: its window, items and help lines (each list ended by a null
// entry), where its name stands in the bar, and its help context.
struct MenuTable {
    const char* title;
    int row, col, rows, cols;
    int bar_col;
    int item_width;
    const char* const* items;
    const char* const* help;
    int help_context;
    int alt_key;   // the Alt-letter that opens it
};
const MenuTable& menu_table(int which);
int menu_item_count(int which);
Window* menu_window(int which);
// The rules editor's pop-up menu (row 15, col 6, 8 rows, 21 columns; the
// rules editor sets its title and items and runs it with menu).
Window* rules_menu_window();
// Defines the six pull-down windows and the rules editor's one (set_up_screen).
void define_menu_windows();

// Writes the text at the window's cursor; after a "%" the cursor goes back
// two columns and the character there gets the attribute, so the next
// character overwrites the "%". 0, or -1 when the kit refused.
int draw_hot_text(int attr, const char* text, Window* w);
// The plain menu bar in the menu bar window, hot letters in attribute 3.
void draw_menu_bar();

// Opens a pull-down over the menu bar overlay with its name highlighted in
// the bar, runs menu on it, and takes it all down again.
int open_menu(Window* menu_window, const char* const* items, const char* const* help, int bar_col,
              int item_count, int item_width);
// The same for a pop-up menu that does not belong to the menu bar (the
// rules editor's): the bar stays as it is.
int open_pop_up_menu(Window* menu_window, const char* const* items, const char* const* help, int item_count,
                     int item_width);
// open_menu with the table of one of the six menus.
int open_pull_down(int which);
// The menu driver: highlight, help line, keys (see the top of this file).
// The window carries the item field, the help-line field (or none) and the
// help-line window.
int menu(Window* w, int item_count, int item_width, int columns, int first_item);
// Whether the last menu handed on the key that closed it: Tab gives 9, which
// is then a key and not item 9.
bool menu_ended_by_key();
