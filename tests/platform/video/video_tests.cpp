// Code page 437 on terminals, the look of attributes, and the headless console.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/video/console.h"
#include "platform/video/cp437.h"
#include "platform/video/screen.h"
#include "platform/video/term_look.h"

namespace {

// The buffer holds the four bytes of the longest UTF-8 sequence and gets no terminator, so the
// string is built from the length utf8_encode returns.
std::string utf8(char32_t ch) {
    char out[4];
    return std::string(out, static_cast<std::size_t>(utf8_encode(ch, out)));
}

// Three tables are checked for the same code, so a new entry needs all three columns. A shape of 0
// means the code has no counterpart in the alternate set, as with 130 and 65. Double lines share
// the shape of single ones: 201 and 218 both give 'l'.
TEST(Cp437, DrawnCharacters) {
    const struct {
        int code;
        const char* glyph;
        char shape;   // alternate character set
        char ascii;
    } cases[] = {
        {24, "↑", '-', '^'}, {25, "↓", '.', 'v'}, {26, "→", '+', '>'}, {27, "←", ',', '<'},
        {16, "►", '+', '>'}, {17, "◄", ',', '<'}, {179, "│", 'x', '|'}, {192, "└", 'm', '+'},
        {195, "├", 't', '+'}, {196, "─", 'q', '-'}, {217, "┘", 'j', '+'}, {218, "┌", 'l', '+'},
        {191, "┐", 'k', '+'}, {201, "╔", 'l', '+'}, {205, "═", 'q', '='}, {186, "║", 'x', '|'},
        {187, "╗", 'k', '+'}, {200, "╚", 'm', '+'}, {188, "╝", 'j', '+'}, {197, "┼", 'n', '+'},
        {219, "█", '0', '#'}, {176, "░", 'h', '#'}, {130, "é", 0, 'e'}, {65, "A", 0, 'A'},
    };
    for (const auto& c : cases) {
        // The case keeps the code as an int because a uint8_t would print as a character in the
        // failure message.
        auto code = static_cast<std::uint8_t>(c.code);
        EXPECT_EQ(utf8(cp437_to_unicode(code)), c.glyph) << c.code;
        EXPECT_EQ(cp437_acs_shape(code), c.shape) << c.code;
        EXPECT_EQ(cp437_to_ascii(code), c.ascii) << c.code;
    }
}

// The round trip shows that no two codes share a character: if two did, the reverse lookup could
// return only one of them and the other would fail. Codes 0 and 255 are outside the loop.
TEST(Cp437, EveryDrawnCodeHasItsOwnCharacter) {
    for (int code = 1; code < 255; ++code) {
        char32_t ch = cp437_to_unicode(static_cast<std::uint8_t>(code));
        EXPECT_EQ(cp437_from_unicode(ch), code == 32 ? 32 : code) << code;
    }
    // A character without a code gives -1, not a near match.
    EXPECT_EQ(cp437_from_unicode(U'€'), -1);
}

TEST(Cp437, Utf8BothWays) {
    // One character for each sequence length, from one byte to four.
    const std::pair<char32_t, const char*> table[] = {
        {U'a', "a"}, {U'é', "\xc3\xa9"}, {U'─', "\xe2\x94\x80"}, {U'\U0001F600', "\xf0\x9f\x98\x80"}};
    for (auto [ch, bytes] : table) {
        EXPECT_EQ(utf8(ch), bytes);
        const char* p = bytes;
        EXPECT_EQ(utf8_decode(&p), static_cast<long>(ch));
        // Decoding moves the pointer past the sequence, so it must now stand on the terminator.
        EXPECT_EQ(*p, 0);
    }
    // In order: a lead byte without its continuation, a continuation byte on its own, a three-byte
    // sequence cut off by the terminator, and a byte that UTF-8 never uses.
    for (const char* bad : {"\xc3(", "\xa9", "\xe2\x94", "\xff"}) {
        const char* p = bad;
        EXPECT_EQ(utf8_decode(&p), -1) << bad;
    }
}

TEST(TermLook, ColourAndMonochrome) {
    const struct {
        // The low four bits are the foreground, the next three the background, and the top bit
        // blinks. Red and blue swap places on the way to terminal colours: in 0xCE the foreground
        // 14 becomes 11 and the background 4 becomes 1.
        std::uint8_t attr;
        bool mono;
        int colors;
        // Foreground, background, flags, and whether the text is invisible. A colour of -1 means
        // none is chosen, so the flags alone carry the look.
        TermLook look;
    } cases[] = {
        {0x1F, false, 16, {15, 4, 0, false}},                    // bright white on blue
        {0x1F, false, 8, {7, 4, look_bold, false}},              // 8 colours: bold for bright
        {0xCE, false, 256, {11, 1, look_blink, false}},          // yellow on red, blinking
        {0x30, false, 16, {0, 6, 0, false}},                     // black on cyan
        {0x07, true, 16, {-1, -1, 0, false}},                    // normal
        {0x0F, true, 16, {-1, -1, look_bold, false}},            // intense
        {0x70, true, 16, {-1, -1, look_reverse, false}},         // reverse
        {0xF0, true, 16, {-1, -1, look_reverse | look_blink, false}},
        {0x87, true, 16, {-1, -1, look_blink, false}},
        {0x01, true, 16, {-1, -1, look_underline, false}},       // underline
        {0x09, true, 16, {-1, -1, look_bold | look_underline, false}},
        {0x00, true, 16, {-1, -1, 0, true}},                     // invisible
        {0x17, false, 0, {-1, -1, look_reverse, false}},         // no colours at all
    };
    for (const auto& c : cases)
        EXPECT_EQ(term_look(c.attr, c.mono, c.colors), c.look) << std::hex << int(c.attr) << " " << c.colors;
}

// Terminals get 16 colours when they have the pairs for them, else 8, else
// none; every combination of a palette has a pair of its own, within the
// palette's count, and grey on black is curses' fixed pair 0.
TEST(TermLook, PaletteAndPairs) {
    // A palette needs eight backgrounds for each foreground: 16 * 8 = 128 pairs or 8 * 8 = 64. One
    // pair fewer drops to the next smaller choice, so 127 gives 8 and 63 gives 0.
    const struct {
        int colors, pairs, palette;
    } palettes[] = {
        {256, 65536, 16}, {256, 32767, 16}, {16, 256, 16}, {16, 128, 16}, {16, 127, 8},
        {8, 64, 8}, {88, 64, 8}, {8, 63, 0}, {0, 0, 0},
    };
    for (const auto& p : palettes)
        EXPECT_EQ(term_palette(p.colors, p.pairs), p.palette) << p.colors << " colours, " << p.pairs << " pairs";
    for (int palette : {8, 16}) {
        std::vector<bool> used(static_cast<std::size_t>(palette * 8), false);
        for (short fg = 0; fg < palette; ++fg)
            for (short bg = 0; bg < 8; ++bg) {
                short pair = term_pair(fg, bg, palette);
                // This has to stop the test, since a pair out of range would index outside the
                // vector below.
                ASSERT_TRUE(pair >= 0 && pair < palette * 8) << palette << ": " << fg << " on " << bg;
                EXPECT_FALSE(used[static_cast<std::size_t>(pair)]) << palette << ": " << fg << " on " << bg;
                used[static_cast<std::size_t>(pair)] = true;
            }
        EXPECT_EQ(term_pair(7, 0, palette), 0) << palette;
    }
}

// A file that can't be opened gives an empty string, so a missing dump fails in the searches of
// its text.
std::string read_file(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The headless console picks its video mode by NO_COLOR and dumps the screen
// at check points and when it stops.
TEST(HeadlessConsole, ModeAndDump) {
    std::string dump = testing::TempDir() + "headless_dump.txt";
    // A dump left by an earlier run could otherwise satisfy the searches below.
    std::remove(dump.c_str());
    // The variables are set before the console starts and removed after it stops, so later tests
    // in this process don't inherit them.
    setenv("OVX_KEYS", "unused", 1);
    setenv("OVX_SCREEN", dump.c_str(), 1);
    setenv("NO_COLOR", "1", 1);
    ASSERT_EQ(console_start(), 0);
    EXPECT_EQ(console_kind(), ConsoleKind::headless);
    EXPECT_EQ(video_mode(), 7);
    EXPECT_EQ(console_input_fd(), -1);
    clear_rows(0, 0x07);
    screen_put(2, 0, 201, 0x1F);
    screen_put(2, 1, 'A', 0x70);
    screen_move_cursor(3, 4);
    screen_show_cursor(true);
    screen_bell();
    console_check("first");
    console_stop();
    unsetenv("OVX_KEYS");
    unsetenv("OVX_SCREEN");
    unsetenv("NO_COLOR");
    std::string text = read_file(dump);
    // The bell count comes from the counter, not a fixed 1, so bells rung earlier in the process
    // do no harm.
    std::string head = "@ first\ncursor 3 4 on\nmode 7\nbells " + std::to_string(screen_bell_count()) + "\n";
    EXPECT_NE(text.find(head), std::string::npos) << text;
    // Two written cells and 78 blanks make the 80 columns of row 2.
    EXPECT_NE(text.find("\n02|╔A" + std::string(78, ' ') + "\n"), std::string::npos);
    // Attributes are dumped as two hex digits a cell: 1F, 70, then 07 for each of the 78 cleared
    // cells.
    std::string attrs = "\n02:1F70";
    for (int i = 0; i < 78; ++i) attrs += "07";
    EXPECT_NE(text.find(attrs + "\n"), std::string::npos);
    EXPECT_NE(text.find("@ exit\n"), std::string::npos) << "stopping dumps the last screen";
}

}  // namespace
