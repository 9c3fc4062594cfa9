/*
 * Lays out a fixed 25 by 80 screen of windows and then reports keys on it. draw_demo_screen must
 * run first: it defines and sets the windows, fills the box, arrow and colour samples, and shows
 * an empty key state. After that show_key is called for each decoded key and writes to the key and
 * status windows, which both functions share through variables of this file. Colours are chosen
 * from the video mode while a window is opened or the samples are drawn.
 */
#include "demo_screen.h"

#include <cstdio>
#include <string>

#include "platform/keyboard/key_names.h"
#include "platform/wfc/wfc.h"

namespace {

// Video attributes for colour and for monochrome screens.
struct Look {
    // Each value is a PC attribute byte: the low four bits are the foreground, the next three the
    // background. 0x17 is light grey on blue.
    int mono, colour;
};
constexpr Look background = {0x07, 0x17};
constexpr Look box_text = {0x0F, 0x1F};
constexpr Look arrow_text = {0x07, 0x30};
constexpr Look key_text = {0x07, 0x07};
constexpr Look status_text = {0x70, 0x2F};

// These live at file level because show_key goes on writing to two of them after draw_demo_screen
// has returned.
Window screen_window, box_window, arrow_window, colour_window, key_window, status_window;

int attr(Look look) {
    int mode = rd_mode();
    // Modes 0 and 2 are the text modes without colour, and 7 is the monochrome adapter's.
    return mode == 0 || mode == 2 || mode == 7 ? look.mono : look.colour;
}

// Code page 437 codes to a text (the codes are written as they are).
std::string cp(std::initializer_list<int> codes) {
    std::string text;
    for (int c : codes) text += static_cast<char>(c);
    return text;
}

int open_window(Window* w, int row, int col, int rows, int cols, int border, Look text,
                const char* title, int place) {
    if (!defs_wn(w, row, col, rows, cols, border)) return 0;
    // Attributes and title go in after defs_wn has defined the window and before set_wn sets it.
    w->attr = attr(text);
    w->border_attr = attr(text);
    w->title = title;
    w->title_place = place;
    return set_wn(w);
}

void draw_boxes() {
    v_plst(0, 0, (cp({218, 196, 196, 194, 196, 196, 191}) + "  " + cp({201, 205, 205, 203, 205, 205, 187})).c_str(), &box_window);
    v_plst(1, 0, (cp({179, 32, 32, 179, 32, 32, 179}) + "  " + cp({186, 32, 32, 186, 32, 32, 186})).c_str(), &box_window);
    v_plst(2, 0, (cp({195, 196, 196, 197, 196, 196, 180}) + "  " + cp({204, 205, 205, 206, 205, 205, 185})).c_str(), &box_window);
    v_plst(3, 0, (cp({192, 196, 196, 193, 196, 196, 217}) + "  " + cp({200, 205, 205, 202, 205, 205, 188})).c_str(), &box_window);
    v_plst(4, 0, cp({176, 177, 178, 219, 220, 223, 221, 222, 32, 254, 32, 248, 32, 241, 32, 243, 32, 242}).c_str(), &box_window);
}

void draw_arrows() {
    v_plst(0, 0, (cp({24}) + " 24  " + cp({25}) + " 25  " + cp({26}) + " 26  " + cp({27}) + " 27").c_str(), &arrow_window);
    v_plst(1, 0, (cp({16}) + " 16  " + cp({17}) + " 17  " + cp({17, 196, 217}) + " Enter").c_str(), &arrow_window);
    v_plst(2, 0, (cp({179}) + " 179 " + cp({192}) + " 192 " + cp({195}) + " 195 " + cp({196}) + " 196 " + cp({217}) + " 217").c_str(), &arrow_window);
    v_plst(4, 0, (cp({24, 25, 27, 26}) + " to scroll. " + cp({17, 196, 217}) + " for history.").c_str(), &arrow_window);
}

void draw_colours() {
    // A look of 0 for mono and 1 for colour turns attr into a plain test of the screen kind.
    bool mono = attr({0, 1}) == 0;
    const int mono_attrs[] = {0x07, 0x0F, 0x70, 0x01, 0x87, 0xF0, 0x09, 0x7F};
    for (int i = 0; i < 16; ++i) {
        char label[8];
        std::snprintf(label, sizeof label, " %02X ", i);
        // Each label is four characters wide, so sixteen of them take 64 columns of the window.
        mv_csr(0, i * 4, &colour_window);
        v_att(mono ? mono_attrs[i % 8] : i, &colour_window);
        v_st(label, &colour_window);
        mv_csr(1, i * 4, &colour_window);
        // On colour screens this row shows the eight backgrounds under white text, twice over: i =
        // 3 gives 0x3F. The label still shows i, not the attribute.
        v_att(mono ? mono_attrs[(i + 4) % 8] : (i % 8) << 4 | 0x0F, &colour_window);
        v_st(label, &colour_window);
    }
    // Bit 7 is the blink bit: 0xCE is blinking yellow on red.
    v_att(mono ? 0x87 : 0xCE, &colour_window);
    v_plst(2, 0, " blinking ", &colour_window);
}

}  // namespace

int draw_demo_screen() {
    if (!open_window(&screen_window, 0, 0, 25, 80, BDR_NONE, background, nullptr, TITLE_NONE)) return 0;
    // The windows are set in order and the first failure ends the chain; those already set stay,
    // and the caller stops the console.
    if (!open_window(&box_window, 1, 1, 8, 38, BDR_DOUBLE, box_text, " Box drawing ", TITLE_TOP_CENTRE) ||
        !open_window(&arrow_window, 1, 41, 8, 38, BDR_SINGLE, arrow_text, " Arrows ", TITLE_TOP_LEFT) ||
        !open_window(&colour_window, 9, 1, 5, 78, BDR_SINGLE, box_text, " Colours ", TITLE_BOTTOM_RIGHT) ||
        !open_window(&key_window, 14, 1, 10, 78, BDR_DOUBLE, key_text, " Keys ", TITLE_TOP_RIGHT) ||
        !open_window(&status_window, 24, 0, 1, 80, BDR_NONE, status_text, nullptr, TITLE_NONE))
        return 0;
    // Every echoed key ends in a newline, so this window has to scroll once it is full.
    key_window.options &= ~WN_NOSCROLL;
    draw_boxes();
    draw_arrows();
    draw_colours();
    v_plst(0, 0, "Press keys; each is shown with its code.", &key_window);
    mv_csr(1, 0, &key_window);
    show_key(0, 0, 0, 0);
    return 1;
}

// Key 0 means no key yet: nothing is echoed, and the status line shows "-" as the name.
void show_key(int key, int burst, int count, int break_value) {
    char name[32] = "-";
    if (key != 0) {
        key_name(key, name, sizeof name);
        char line[80];
        std::snprintf(line, sizeof line, "%-14s code %5d%s\n", name, key, burst > 1 ? "  (burst)" : "");
        v_st(line, &key_window);
    }
    char status[100];
    std::snprintf(status, sizeof status, " ^X quits ^O shell  Last: %-12s code %5d  burst %d  keys %d  break %d",
                  name, key, burst, count, break_value);
    // Cleared first, or the end of a longer earlier status would stay behind a shorter one.
    cl_wn(&status_window);
    v_st(status, &status_window);
}
