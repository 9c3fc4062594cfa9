// How a video attribute looks on a terminal: colours and renditions.
#pragma once

#include <cstdint>

constexpr unsigned look_bold = 1;
constexpr unsigned look_blink = 2;
constexpr unsigned look_reverse = 4;
constexpr unsigned look_underline = 8;

struct TermLook {
    short fg = -1;          // terminal colour number, -1 the terminal's default
    short bg = -1;
    unsigned renditions = 0;
    bool hidden = false;    // drawn as a blank (monochrome attribute 00)
    bool operator==(const TermLook&) const = default;
};

// `colors` is the palette the screen is drawn with (term_palette); 0 (or
// `mono`, video mode 0, 2 or 7) renders the monochrome way: reverse, bold,
// underline, blink. With 16 colours the CGA colours map one to one; with 8,
// bright foregrounds are the dark colour in bold.
TermLook term_look(std::uint8_t attr, bool mono, int colors);

// The palette for a terminal of `colors` colours and `pairs` colour pairs: 16
// when it has both for every foreground on every background, else 8, else 0
// (no colours: the monochrome way).
int term_palette(int colors, int pairs);
// The colour pair of a look's colours in a palette of 8 or 16, each
// combination a pair of its own, 0 .. palette * 8 - 1. Grey on black, the
// pair 0 of curses (which cannot be changed), is 0.
short term_pair(short fg, short bg, int palette);
