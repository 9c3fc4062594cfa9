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

// `colors` is the number of colours the terminal has; 0 (or `mono`, video
// mode 0, 2 or 7) renders the monochrome way: reverse, bold, underline, blink.
// With 16 colours the CGA colours map one to one; with 8, bright foregrounds
// are the dark colour in bold.
TermLook term_look(std::uint8_t attr, bool mono, int colors);
