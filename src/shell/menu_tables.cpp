// The six pull-down menus: windows, items and help lines; and the rules
// editor's pop-up window.
#include "shell/menus.h"

#include "platform/wfc/wfc.h"
#include "shell/attributes.h"
#include "shell/screen_layout.h"

namespace {

// The position in the list is the number menu returns, counted from 1, and the first letter is
// what a typed letter is matched against. The hex escape in the second entry ends at "+", which is
// no hex digit; a digit or a letter from A to F straight after it would be read into the code.
const char* const select_items[] = {
    "File        +", "Directory  \x18+", "Sub Tree    /", "Eligible", "New Drive",
    "Print Tags", "Read Tags", "Write Tags", "Clear Tags", nullptr};
// Matched to the items by position: the line for item n is entry n - 1. An item added, moved or
// removed needs the same change here, and the same goes for the other pairs of lists.
const char* const select_help[] = {
    "Tag (or un tag) highlighted file.",
    "Tag (or un tag) all files in current directory.",
    "Tag (or un tag) all files in current directory and its sub tree.",
    "Tag files eligible for migration in current directory and its sub tree.",
    "Change the currently selected disk drive or directory path.",
    "Print list of currently tagged files.",
    "Tag files from previously saved TAG list.",
    "Save list of currently tagged files.",
    "Un tag all files.",
    nullptr};

// Restore and Retrieve share a first letter, so Alt-R runs item 2 while a plain "r" moves to item
// 8.
const char* const archive_items[] = {
    "What's Next       F2", "Restore file(s)   F3", "Automatic         F4", "ChkPt file(s)",
    "Save file(s)", "Migrate file(s)", "Xport file(s)", "Retrieve file(s)", nullptr};
const char* const archive_help[] = {
    "Predict next automatic tape operation.",
    "Restore tagged file(s) from Archives.",
    "Automatically checkpoint and/or save as needed.",
    "Checkpoint tagged file(s) by copying to the Reusable Archives.",
    "Save tagged file(s) by copying to the Permanent Archives.",
    "Move tagged file(s) to Permanent Archives.",
    "Copy tagged files to non managed tape.",
    "Retrieve tagged file(s) from Archives to location to be specified.",
    nullptr};

// The key hints are part of the text and are lined up by hand to the item width of 20: "Rules", 13
// blanks and "F6" fill it exactly.
const char* const display_items[] = {
    "Available space", "Journals", "Error log", "File history     \x11\xC4\xD9", "File contents",
    "Rules             F6", "Pattern filter     *", "Date filter       F7", "Sort key          F8",
    nullptr};
const char* const display_help[] = {
    "View space left on managed disk drives.",
    "View The ORVANEX activity journals.",
    "Display contents of OVX error log.",
    "View File history of highlighted file.",
    "Display contents of highlighted file.",
    "Set up Archive transcription criteria.",
    "Display only files whose names match a wildcard pattern.",
    "Display only files created between two dates.",
    "Change the order in which files are shown ( Date, basename, ext ).",
    nullptr};

// The shortest item width that fits here is 14, the length of "Delete file(s)".
const char* const file_items[] = {"Delete file(s)", "Copy file(s)", "Move file(s)", nullptr};
const char* const file_help[] = {
    "Delete tagged files from disk.",
    "Copy tagged files to a disk destination to be specified.",
    "Move tagged files to a disk destination to be specified.",
    nullptr};

const char* const utility_items[] = {
    "DOS command   F5", "Configure OVX", "Protect disk", "Journal tape", "Forget tape",
    "Erase tape", "Format tape", "Tension tape", "Verify tape", nullptr};
const char* const utility_help[] = {
    "Execute a DOS command and return to The ORVANEX.",
    "Configure archive and schedule.",
    "Configure protected disk drives.",
    "View volume and file set directories of mounted tape.",
    "Forget about a OVX managed tape to be specified.",
    "Erase mounted tape.",
    "Format mounted tape.",
    "Re-tension mounted tape.",
    "Verify readability of data on mounted tape.",
    nullptr};

// The null entry ends the list for menu_item_count, which finds 2 items here.
const char* const quit_items[] = {"DOS", "Main Menu", nullptr};
const char* const quit_help[] = {"Return to DOS.", "Return to THE ORVANEX main menu.", nullptr};

// Indexed by MenuId.
const MenuTable tables[menu_count] = {
    {" Select: ", 12, 0, 11, 17, 2, 13, select_items, select_help, 10, -31},
    {" Archive: ", 13, 8, 10, 24, 15, 20, archive_items, archive_help, 19, -30},
    {" Display: ", 12, 21, 11, 24, 28, 20, display_items, display_help, 12, -32},
    {" File: ", 18, 36, 5, 18, 40, 14, file_items, file_help, 21, -33},
    {" Utility: ", 12, 49, 11, 20, 54, 16, utility_items, utility_help, 22, -22},
    {" Quit to: ", 19, 62, 4, 17, 66, 13, quit_items, quit_help, 27, -16},
};

// These windows last for the whole run, and open_menu lends them their fields for one opening at a
// time. define_menu_windows has to run before a menu is opened.
Window windows[menu_count];
Window rules_window;

// rows and cols include the border. The Archive window has 24 columns for 20 of item text, two of
// margin and two of border, and 10 rows for 8 items and two of border.
void define_pull_down(Window* w, int row, int col, int rows, int cols, int border_attr, int margins)
{
    defs_wn(w, row, col, rows, cols, BDR_DOUBLE);
    w->border_attr = border_attr;
    w->attr = ATTR_MENU;
    w->margin_left = w->margin_right = margins;
    w->save_under = true;
    w->title_place = TITLE_TOP_CENTRE;
    // All these windows share one help line window, which menu sets and takes down again with the
    // pull-down.
    w->help_window = help_line_window();
}

}  // namespace

// The index is not checked: which must be from 0 to menu_count - 1, as it must for menu_item_count
// and menu_window.
const MenuTable& menu_table(int which) { return tables[which]; }

// Counted from the list itself, so a new item is picked up without a count to change; the window's
// rows in the table still have to grow with it.
int menu_item_count(int which)
{
    int n = 0;
    while (tables[which].items[n]) ++n;
    return n;
}

Window* menu_window(int which) { return &windows[which]; }
Window* rules_menu_window() { return &rules_window; }

void define_menu_windows()
{
    for (int i = 0; i < menu_count; ++i) {
        const MenuTable& t = tables[i];
        // For the window's bottom border to stay on row 22, row + rows - 1 must be 22: Select has
        // 12 + 11 - 1, Quit 19 + 4 - 1. A menu that gains an item therefore has to start one row
        // higher.
        define_pull_down(&windows[i], t.row, t.col, t.rows, t.cols, ATTR_MENU, 1);
        windows[i].title = t.title;
    }
    // No title is given here because the rules editor sets it. Inside the border and the margins
    // of 2 there remain 6 rows of 21 - 2 - 4 = 15 columns.
    define_pull_down(&rules_window, 15, 6, 8, 21, ATTR_KIT_DEFAULT, 2);
}
