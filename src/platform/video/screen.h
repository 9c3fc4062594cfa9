// The 80x25 cell screen: colour text video memory of the emulated PC.
//
// Every cell is a code page 437 character byte and a video attribute byte
// (low nibble foreground, bits 4-6 background, bit 7 blink, as in text mode).
// The window kit and the BIOS-like services write only into this array; a
// backend (terminal or headless) shows it when the screen is refreshed.
#pragma once

#include <cstdint>

constexpr int screen_rows = 25;
constexpr int screen_cols = 80;
constexpr int screen_cells_count = screen_rows * screen_cols;

struct Cell {
    std::uint8_t ch = ' ';
    std::uint8_t attr = 0x07;
    bool operator==(const Cell&) const = default;
};

// Row-major, screen_cells_count cells: the video memory itself.
Cell* screen_buffer();
Cell screen_cell(int row, int col);                  // blank cell when off screen
void screen_put(int row, int col, std::uint8_t ch, std::uint8_t attr);  // ignored off screen

// Hardware cursor.
void screen_move_cursor(int row, int col);
void screen_cursor(int* row, int* col);
void screen_show_cursor(bool shown);
bool screen_cursor_shown();

// Video mode: 3 colour text, 7 monochrome; 0 and 2 are the other monochrome modes.
int video_mode();
void set_video_mode(int mode);
bool video_mode_is_mono();   // modes 0, 2 and 7

// Clears rows top..24, columns 0..79, with the video attribute (BIOS scroll-up of
// the whole area). Returns 1 and does nothing when top is greater than 24, else 0.
int clear_rows(int top, std::uint8_t attr);

// The speaker. The terminal backend sends BEL; every ring is counted, so the
// headless backend and the tests can see that a key "rang the bell".
void screen_bell();
long screen_bell_count();
