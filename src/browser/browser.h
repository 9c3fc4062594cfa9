// The disk browser: the directory tree on the left, the file list on the
// right, the keys that move them, the starname and date filters and the sort
// order of the file list.
//
// The tree is the set of directories the drive's Archive History knows (key
// 18), built lazily in pre-order as the list window asks for lines. The file
// list is the file window's menu field: the files on disk that pass the
// filters, then the files the Archive History alone still holds.
#pragma once

#include <cstdint>

struct Window;

// ---- The directory table ------------------------------------------------

constexpr int tree_max_lines = 2500;

// States of a directory line.
constexpr std::uint8_t dir_untested = 0;      // not yet tested on disk
constexpr std::uint8_t dir_on_disk = 1;       // exists on disk
constexpr std::uint8_t dir_history_only = 2;  // known to the Archive History only
constexpr std::uint8_t dir_created = 3;       // created on disk by the browser
constexpr std::uint8_t dir_spacer = 4;        // end of a group of sub-directories

// One line of the tree. `tags` heads the line's tag list (the tagging
// commands own it; null when no file of the directory is tagged).
struct DirLine {
    void* tags;
    std::uint16_t number;  // directory number; 0 on a spacer line
    char name[12];         // name, dot and extension, zero-padded; "\" on line 0
    std::uint8_t depth;    // 0 the root, 1 its sub-directories, ...
    std::uint8_t state;    // dir_untested ... dir_spacer
};

// Line n of the table, or null when there is no table or n is outside it.
DirLine* dir_line(int n);
// Counts the tables made: a new number means a new tree, whose lines say
// nothing of the old one's.
unsigned tree_generation();
// The last line built, -1 before the first.
int last_tree_line();
// The tree's cursor line: the line of the directory whose files are listed.
int tree_cursor_line();

// The current directory of the drive from the root, without the drive letter
// ("\" or "\A\B"), as the last list_files read it.
const char* current_path();

// Rebuilds the table and shows the tree when tree_stale is set; else nothing.
void read_tree();
// The directory number of line n, building it when it is the next one;
// 0 past the end or further on. tree_line(-1) starts a new walk.
std::uint16_t tree_line(int n);

// The list window's callbacks of the tree.
const char* tree_text(int n, char* buffer);
void tree_busy(int flag);
int tree_show_cursor(int row, char* buffer, Window* w);
void tree_hide_cursor(int row, char* buffer, Window* w);
void tree_plus(int key, int line, char* buffer);
void tree_minus(int key, int line, char* buffer);

// The tag mark, the cursor mark and the attributes of one visible row.
void draw_tree_marks(int row);
void redraw_tree_marks();
// The text and marks of line n again, when it is on the screen.
void redraw_tree_line(int n);
void mark_tree_cursor();
void unmark_tree_cursor();

// Makes the cursor line's directory current, creating it (and missing
// parents) when only the Archive History knows it. 1 when done, 0 when
// nothing changed. A directory whose path is too long for DOS is not
// entered: message 934 names it.
int enter_directory();
// Message 934 "cannot access " with a drive and path, cut in its middle to
// fit the message line (a path too long for DOS does not fit it whole).
void show_cannot_access(const char* drive_path);
// Removes every directory the browser created (a directory that is not
// empty stays) and goes back to the current drive and path.
void remove_created_directories();

// ---- The file list --------------------------------------------------------

constexpr int file_list_max = 250;
constexpr int file_window_rows = 18;

// Columns of a file row.
constexpr int row_tag_col = 0;        // "+" when tagged
constexpr int row_cursor_col = 1;     // cursor mark; "<" on an archive-only row
constexpr int row_name_col = 2;       // padded name, 12 columns
constexpr int row_ext_col = 10;       // dot and extension
constexpr int row_copy_col = 16;      // "C" or "S" on an archive-only row
constexpr int row_attr_col = 17;      // "h"/"s", "r", "m"
constexpr int row_size_col = 21;      // size, or "Phantom"
constexpr int row_date_col = 29;      // "%2i-%2.2i-%2.2i %2i:%2.2i%c"
constexpr int row_archive_col = 44;   // ">" on an archive-only row
constexpr int disk_row_length = 47;
constexpr int archive_row_length = 45;

inline bool is_archive_row(const char* row) { return row[row_archive_col] == '>'; }

// Rebuilds and shows the file list of the current directory.
void list_files();
// 1: the list wait window with "[ Please Wait ]"; 0: it goes.
void list_wait(int flag);

// The row of a DOS find record (one static buffer), its size added to the
// listed bytes.
const char* format_disk_row(const std::uint8_t* entry);
// The name table of a listing: the value of the slot holding name, or 0
// after storing value in the free slot reached (0 without storing when the
// probing runs off the table).
int note_name(const char* name, int value);

// Rows of the list (the file window's field).
int file_row_count();
const char* file_row(int row);
// Puts text in place of row `row` (the tagging commands mark and rewrite
// rows); it is drawn by draw_file_row.
void replace_file_row(int row, const char* text);
// The row index of a file name, -1 when it is not listed; find_row gives
// its text.
int find_row_index(const char* name);
const char* find_row(const char* name);

// The cursor row (-1 when the list is empty), the first row shown, and the
// plain name of the cursor row (empty for an empty list).
int cursor_row();
int first_visible_row();
const char* highlighted_name();
// Bytes of the disk files of the last listing.
std::int64_t listed_bytes();

// ---- The rules view (rules mode) -------------------------------------------

// Columns of a row in the rules view: the three rule columns of 10
// characters and the mark "D" (a default rule's row) or "F" (a file whose
// rule is its own).
constexpr int row_rule_blank_col = 14;   // 14 to 43 blank but for the rule columns
constexpr int row_rule_blank_end = 44;
constexpr int row_rule_mark_col = 46;
constexpr int rules_row_length = 47;
constexpr const char* rules_header = "Check Pt     Save    Migrate";
// A row of the rules view that holds a default rule of the directory.
inline bool is_default_rule_row(const char* row) { return row[row_rule_mark_col] == 'D'; }
// The default-rule rows at the head of the listing (0 outside rules mode).
int default_rule_rows();
// Appends a row to the listing being built; false when the list is full.
bool append_file_row(const char* row);

// The file list's handling of a browser key.
void file_key(int key);
// The rows from `first` (held to the list) shown again, with the cursor mark.
void show_file_rows_from(int first);
void mark_file_cursor();
void unmark_file_cursor();
void draw_file_row(const char* row, int screen_row);
// Row `row` written again, text and marks, when it is among the rows shown.
void show_file_row(int row);

// ---- Filters and sort -----------------------------------------------------

enum class SortKey { extension, date, base_name };
SortKey sort_key();
// Rules mode turns date order into base name order through this.
void set_sort_key(SortKey key);
void next_sort_key();

// The starname filter, upper case, at most 13 characters ("*.*" at start).
constexpr int starname_filter_size = 14;
const char* starname_filter();
// Stores text in upper case (cut to 13 characters) and sets filter_on.
void set_starname_filter(const char* text);
// 1 when the starname is not "*.*" or the date range is not the default.
int filter_on();
// Sets filter_on from the starname and the date range in force.
void update_filter_on();

// F7 and "*": open the date-range and starname prompts (kinds 31 and 32).
void open_date_filter();
void open_starname_filter();

// ---- What the subsystems above the browser lend it ------------------------

// The browser calls up through these; the program installs them at start-up.
// A hook left null does nothing (the tagging keys then ring the bell).
struct BrowserHooks {
    // Marks the rows of a new listing that the tag set holds.
    void (*mark_tagged_rows)() = nullptr;
    // Closes the file history when it is open.
    void (*close_history)() = nullptr;
    // The tagging keys of the file list: Space, "+", "-", "/", "\", grey +,
    // grey -, Shift + grey + and Shift + grey -.
    void (*file_tag_key)(int key) = nullptr;
    // The tree's plus and minus groups on a line (tree_plus, tree_minus).
    void (*tree_plus)(int key, int line) = nullptr;
    void (*tree_minus)(int key, int line) = nullptr;
    // The rules view: the default rules of the directory as rows at the head
    // of the listing (appended with append_file_row; the answer is their
    // count), and the rule columns and mark of a file's row. The browser
    // builds the rule context of the directory before either is called.
    int (*list_default_rules)(const char* path) = nullptr;
    void (*rule_columns)(const char* name, char* row) = nullptr;
};
void install_browser_hooks(const BrowserHooks& hooks);
const BrowserHooks& browser_hooks();
