/*
 * Holds the emulated screen as plain static state: cells, cursor, video mode and bell count.
 * Nothing is drawn here; a backend reads the state when it refreshes or dumps. Access by row and
 * column is checked against the screen's edges, but writes through the buffer pointer are not.
 */
#include "platform/video/screen.h"

namespace {

Cell cells[screen_cells_count];
int cursor_row = 0;
int cursor_col = 0;
bool cursor_shown = true;
int mode = 3;

bool on_screen(int row, int col) {
    return row >= 0 && row < screen_rows && col >= 0 && col < screen_cols;
}

}  // namespace

Cell* screen_buffer() { return cells; }

Cell screen_cell(int row, int col) {
    return on_screen(row, col) ? cells[row * screen_cols + col] : Cell{};
}

void screen_put(int row, int col, std::uint8_t ch, std::uint8_t attr) {
    if (on_screen(row, col)) cells[row * screen_cols + col] = Cell{ch, attr};
}

// The position is stored unchecked; the terminal backend hides a cursor that lies off the screen.
void screen_move_cursor(int row, int col) {
    cursor_row = row;
    cursor_col = col;
}

void screen_cursor(int* row, int* col) {
    if (row) *row = cursor_row;
    if (col) *col = cursor_col;
}

void screen_show_cursor(bool shown) { cursor_shown = shown; }
bool screen_cursor_shown() { return cursor_shown; }

int video_mode() { return mode; }
void set_video_mode(int m) { mode = m; }
bool video_mode_is_mono() { return mode == 0 || mode == 2 || mode == 7; }

int clear_rows(int top, std::uint8_t attr) {
    if (top > screen_rows - 1) return 1;
    // A negative top clears the whole screen; top = 24 clears only cells 1920 to 1999.
    if (top < 0) top = 0;
    for (int i = top * screen_cols; i < screen_cells_count; ++i) cells[i] = Cell{' ', attr};
    return 0;
}

namespace {
long bells = 0;
}

void screen_bell() { ++bells; }
long screen_bell_count() { return bells; }
