/*
 * Turns a video attribute byte into terminal colours and renditions, and colours into curses pair
 * numbers. The palette size chosen from the terminal's limits steers both: 0 leads to the
 * monochrome rendering, 8 shows bright foregrounds as bold, and 16 gives them colours of their
 * own.
 */
#include "platform/video/term_look.h"

namespace {

// CGA colour order (black, blue, green, cyan, red, magenta, brown, grey) to
// the terminal's (black, red, green, yellow, blue, magenta, cyan, white).
constexpr short ansi_of_cga[8] = {0, 4, 2, 6, 1, 5, 3, 7};

TermLook mono_look(std::uint8_t attr) {
    TermLook look;
    int fg = attr & 0x07;
    int bg = (attr >> 4) & 0x07;
    if (attr & 0x08) look.renditions |= look_bold;
    if (attr & 0x80) look.renditions |= look_blink;
    // Any background wins over the foreground tests, so 0x70 is reverse and not hidden.
    if (bg != 0)
        look.renditions |= look_reverse;
    else if (fg == 0)
        look.hidden = true;
    else if (fg == 1)
        look.renditions |= look_underline;
    return look;
}

}  // namespace

TermLook term_look(std::uint8_t attr, bool mono, int colors) {
    if (mono || colors < 8) return mono_look(attr);
    TermLook look;
    int fg = attr & 0x0F;
    int bg = (attr >> 4) & 0x07;
    look.bg = ansi_of_cga[bg];
    if (colors >= 16) {
        // Bright red, 0x0C: 12 & 7 is 4, which maps to 1, and adding 8 gives colour 9.
        look.fg = static_cast<short>(ansi_of_cga[fg & 7] + (fg & 8));
    } else {
        look.fg = ansi_of_cga[fg & 7];
        if (fg & 8) look.renditions |= look_bold;
    }
    if (attr & 0x80) look.renditions |= look_blink;
    return look;
}

int term_palette(int colors, int pairs) {
    if (colors >= 16 && pairs >= 16 * 8) return 16;
    if (colors >= 8 && pairs >= 8 * 8) return 8;
    return 0;
}

short term_pair(short fg, short bg, int palette) {
    // Rotates the numbering so that grey on black lands on 0. With palette 8, black on black
    // becomes (0 - 56 + 64) % 64 = 8; adding count keeps the remainder from going negative.
    constexpr int grey_on_black = 7 * 8 + 0;
    int count = palette * 8;
    return static_cast<short>((fg * 8 + bg - grey_on_black + count) % count);
}
