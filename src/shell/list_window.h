// The scrolling list window: a list of text lines longer than its window,
// one line per window row, with a cursor line moved by the navigation keys.
//
// The list window holds one line of text at a time: the caller hands lines
// over one by one, by index, through its get_line callback, and the number of
// lines is found out when a fetch fails. The caller attaches the list to a
// window with list_setup, paints it with list_redraw and passes every
// navigation or tagging key it does not handle itself to list_key; it keeps
// its own key loop. The directory tree, the journals, the error log and the
// protected volumes are shown through it.
#pragma once

#include <cstdint>
#include <limits>

struct Window;

// Index of the last line while the length of the list is not known; also the
// first index a list never holds. Far above any list the program shows (the
// lines of a text file of gigabytes among them), and low enough that a move of
// a window's rows beyond it stays in range.
constexpr int list_length_unknown = std::numeric_limits<int>::max() - 0x100;

// The list state of one window, reached from the window record's user
// pointer; made by the first list_setup of the window and kept for the run.
struct ListState {
    char* line_buf = nullptr;  // every get_line fetch writes here; see list_release_buffer
    int top = 0;               // index of the line on window row 0
    std::uint16_t user_word = 0;  // the caller's own; list_setup sets it to 0
    int last = list_length_unknown;  // index of the last line, or list_length_unknown
    int cur = 0;               // index of the cursor line
    int buffer_size = 0;       // size of line_buf; get_line must not write more

    // Called with 1 before drawing that may take time, with 0 when done.
    void (*busy_hook)(int flag) = nullptr;
    // Fills buffer with line `index` and returns the text, or null when there
    // is no such line.
    const char* (*get_line)(int index, char* buffer) = nullptr;
    // The plus group (Space, "+", "/", grey +, Shift grey +) and the minus
    // group ("-", "\", grey -, Shift grey -), with the key itself; may be null.
    void (*plus_action)(int key, int cur, char* buffer) = nullptr;
    void (*minus_action)(int key, int cur, char* buffer) = nullptr;
    // Marks window row `row` as the cursor line and returns nonzero, or
    // returns 0 when that line cannot hold the cursor.
    int (*show_cursor)(int row, char* buffer, Window* w) = nullptr;
    // Takes the cursor mark off window row `row`.
    void (*hide_cursor)(int row, char* buffer, Window* w) = nullptr;
    // Optional (list_set_counter): the index of the last line, counted from
    // line `from` on in one go instead of line by line; stops early when the
    // break flag becomes set and then gives the last line counted (from - 1
    // when none). End uses it when the length is not known.
    int (*count_lines)(int from) = nullptr;
};

// The list state of a window, null before its first list_setup.
ListState* list_state(Window* w);

// Makes the window's list state if it has none and a line buffer of
// buffer_size bytes if the state has none (an existing buffer stays), stores
// the callbacks, and sets top 0, user_word 0, cur 0 and the length unknown.
// Draws nothing. Returns the state.
ListState* list_setup(Window* w, void (*busy_hook)(int), const char* (*get_line)(int, char*),
                      void (*plus_action)(int, int, char*), void (*minus_action)(int, int, char*),
                      int (*show_cursor)(int, char*, Window*), void (*hide_cursor)(int, char*, Window*),
                      int buffer_size);

// Gives End a way to count the lines without fetching each (list_setup
// takes it away again).
void list_set_counter(Window* w, int (*count_lines)(int from));

// Frees the line buffer of a view that is left; the next list_setup makes a
// fresh one.
void list_release_buffer(Window* w);

// Repaints the window from `top` and places the cursor.
void list_redraw(Window* w);

// Acts on one key: the plus and minus groups go to the caller's actions;
// PgDn, PgUp, Home, End, Down and Up move; any other key rings the bell.
// A fetch that fails while the break flag is set was broken off by the user:
// it says nothing of the length. End and a Down or Up that scrolls then leave
// the length and the cursor as they were and clear the flag; a redraw stops
// and leaves the flag for the caller.
void list_key(int key, Window* w);
