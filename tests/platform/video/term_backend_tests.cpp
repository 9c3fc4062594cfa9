// The terminal backend against a file standing in for the terminal: what it
// sends, and that it sends only what changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <regex>
#include <string>

#include "platform/video/screen.h"
#include "platform/video/term_backend.h"

namespace {

// Each test calls start, changes the screen, refreshes, and reads the new output with sent(). The
// member seen is the file offset up to which the output has been read.
class TermBackend : public testing::Test {
protected:
    std::FILE* out = nullptr;
    std::FILE* in = nullptr;
    long seen = 0;

    void start(const char* locale, const char* type, bool mono = false) {
        setenv("LC_ALL", locale, 1);
        // A fixed size of 25 by 80 keeps the tests independent of the window they run in; it must
        // be set before the backend starts.
        setenv("LINES", "25", 1);
        setenv("COLUMNS", "80", 1);
        out = std::tmpfile();
        in = std::fopen("/dev/null", "r");
        ASSERT_TRUE(out && in);
        // The screen is shared between tests, so it is blanked and its cursor hidden before the
        // first refresh. That first paint is then read and dropped, and later calls to sent() see
        // just the changes.
        clear_rows(0, 0x07);
        screen_show_cursor(false);
        ASSERT_EQ(term_start_on(type, out, in, mono), 0);
        term_refresh();
        sent();
    }
    void stop() {
        // term_stop still writes to the file, so it comes before fclose. The null checks let
        // TearDown call this again after a test has stopped the backend itself.
        term_stop();
        if (out) std::fclose(out);
        if (in) std::fclose(in);
        out = in = nullptr;
        seen = 0;
    }
    void TearDown() override {
        stop();
        unsetenv("LC_ALL");
    }
    // What the backend wrote since the last call.
    std::string sent() {
        // A stream open for both must be flushed or repositioned between writing and reading.
        // Reading up to the end leaves the position where the next output belongs.
        std::fflush(out);
        std::fseek(out, 0, SEEK_END);
        long end = std::ftell(out);
        std::string text(static_cast<std::size_t>(end - seen), '\0');
        std::fseek(out, seen, SEEK_SET);
        std::size_t n = std::fread(text.data(), 1, text.size(), out);
        text.resize(n);
        seen = end;
        return text;
    }
};

TEST_F(TermBackend, SendsOnlyWhatChanged) {
    start("C.UTF-8", "xterm-256color");
    term_refresh();
    EXPECT_EQ(sent(), "") << "nothing changed, nothing sent";
    screen_put(10, 10, 'X', 0x07);
    term_refresh();
    std::string one = sent();
    EXPECT_NE(one.find('X'), std::string::npos);
    EXPECT_LT(one.size(), 60u) << "one cell: a cursor move, its rendition and the character";
    screen_bell();
    term_refresh();
    EXPECT_NE(sent().find('\a'), std::string::npos) << "the bell";
    // 80 cells hold the alphabet three times and then "ab", so an unbroken a to z must appear in a
    // repaint.
    for (int c = 0; c < 80; ++c) screen_put(20, c, static_cast<std::uint8_t>('a' + c % 26), 0x1F);
    term_refresh();
    sent();
    term_invalidate();
    term_refresh();
    std::string again = sent();
    EXPECT_NE(again.find("abcdefghijklmnopqrstuvwxyz"), std::string::npos) << "a full repaint sends every cell again";
    EXPECT_NE(again.find('X'), std::string::npos);
}

// Each common terminal type as its terminfo entry describes it: 16 colours
// where it has them, else 8 with bold for bright; and coloured blanks written
// out, never left to an erase that a terminal may do in its default colours.
TEST_F(TermBackend, ColoursOnEveryTerminal) {
    const struct {
        const char* term;
        bool sixteen;
    } terminals[] = {
        {"xterm", false}, {"xterm-256color", true}, {"screen", false},
        {"screen-256color", true}, {"tmux-256color", true}, {"linux", false},
    };
    const std::regex erase("\x1b\\[[0-9]*[JKX]");
    // The 1 must be a whole parameter: "0;1m" matches but "31m" does not.
    const std::regex bold("\x1b\\[([0-9]*;)*1m");
    // Finds foregrounds 90 to 97 and the extended 38 form, neither of which a terminal with 8
    // colours may get.
    const std::regex bright("\x1b\\[([0-9]*;)*(9[0-7]|38;)");
    for (const auto& t : terminals) {
        SCOPED_TRACE(t.term);
        start("C.UTF-8", t.term);
        EXPECT_EQ(video_mode(), 3);
        clear_rows(0, 0x17);
        const char* title = "The ORVANEX";
        for (int i = 0; title[i]; ++i) screen_put(0, 5 + i, static_cast<std::uint8_t>(title[i]), 0x1E);
        term_refresh();
        std::string text = sent();
        EXPECT_FALSE(std::regex_search(text, erase)) << "a blue blank erased";
        // The title takes 11 cells, one of them a space; the rest of the screen must go out as
        // spaces.
        EXPECT_GE(std::count(text.begin(), text.end(), ' '), screen_cells_count - 11) << "every blank written";
        EXPECT_NE(text.find("\x1b[44m"), std::string::npos) << "blue background";
        // 0x1E is foreground 14 on background 1. 14 is brown, 6, plus 8 for bright, and brown is
        // colour 3 in the terminal's order: 93 with 16 colours, 33 with bold otherwise.
        if (t.sixteen) {
            EXPECT_NE(text.find("\x1b[93m"), std::string::npos) << "yellow, the bright brown";
        } else {
            EXPECT_NE(text.find("\x1b[33m"), std::string::npos) << "brown";
            EXPECT_TRUE(std::regex_search(text, bold)) << "in bold for bright";
            EXPECT_FALSE(std::regex_search(text, bright)) << "no colours beyond 8";
        }
        // start opens new files for each type, so the old ones must be closed first.
        stop();
    }
}

// A resize wakes a key wait through the descriptor and repaints everything.
TEST_F(TermBackend, ResizeRepaints) {
    start("C.UTF-8", "xterm-256color");
    screen_put(7, 7, 'R', 0x1F);
    term_refresh();
    sent();
    pollfd p{term_resize_fd(), POLLIN, 0};
    ASSERT_GE(p.fd, 0);
    EXPECT_EQ(poll(&p, 1, 0), 0) << "no resize yet";
    // raise returns after the handler has run, so a poll that does not wait is enough to see the
    // resize.
    raise(SIGWINCH);
    EXPECT_EQ(poll(&p, 1, 0), 1) << "the resize is seen by a wait";
    term_refresh();
    std::string text = sent();
    EXPECT_NE(text.find('R'), std::string::npos) << "the whole screen again";
    EXPECT_GT(text.size(), static_cast<std::size_t>(screen_cells_count));
    // The refresh must empty the descriptor, or later waits would wake at once and repaint again.
    EXPECT_EQ(poll(&p, 1, 0), 0) << "taken by the repaint";
}

TEST_F(TermBackend, HardwareCursor) {
    start("C.UTF-8", "xterm-256color");
    screen_move_cursor(3, 4);
    screen_show_cursor(true);
    term_refresh();
    std::string shown = sent();
    EXPECT_NE(shown.find("\x1b[?25h"), std::string::npos) << "made visible";
    // The screen counts from 0 and the terminal from 1, so row 3, column 4 is sent as 4;5.
    EXPECT_NE(shown.find("\x1b[4;5H"), std::string::npos) << "at row 3, column 4";
    screen_show_cursor(false);
    term_refresh();
    EXPECT_NE(sent().find("\x1b[?25l"), std::string::npos) << "hidden";
}

TEST_F(TermBackend, LineDrawingByLocale) {
    screen_put(0, 0, 201, 0x1F);
    screen_put(0, 1, 196, 0x1F);
    screen_put(0, 2, 26, 0x1F);
    start("C.UTF-8", "xterm-256color");
    std::string utf8 = "\xe2\x95\x94\xe2\x94\x80\xe2\x86\x92";   // ╔─→
    // The three cells are neighbours with the same attribute, so their characters follow each
    // other with no sequence between them and can be found as one string.
    screen_put(1, 0, 201, 0x1F);
    screen_put(1, 1, 196, 0x1F);
    screen_put(1, 2, 26, 0x1F);
    term_refresh();
    EXPECT_NE(sent().find(utf8), std::string::npos);
}

TEST_F(TermBackend, AlternateCharacterSetWithoutUtf8) {
    start("C", "xterm-256color");
    screen_put(1, 0, 201, 0x07);
    screen_put(1, 1, 196, 0x07);
    screen_put(1, 2, 130, 0x07);   // é: no line drawing, plain e
    term_refresh();
    std::string text = sent();
    std::size_t acs = text.find("\x1b(0");
    ASSERT_NE(acs, std::string::npos) << "the alternate set is switched on";
    // In the alternate set l is the upper left corner and q the horizontal line. The set has no
    // double lines, so 201 becomes a single corner.
    std::size_t lines = text.find("lq\x1b(B", acs);
    EXPECT_NE(lines, std::string::npos) << "and off after the two line characters";
    EXPECT_NE(text.find('e', lines), std::string::npos) << "the accent is dropped";
}

TEST_F(TermBackend, LinuxConsoleKeypadInApplicationMode) {
    start("C.UTF-8", "linux");
    EXPECT_TRUE(term_linux_keys());
    screen_put(0, 0, 'k', 0x07);
    term_refresh();
    // start has already read the opening output through sent(), so the file is read again from its
    // beginning to find the keypad sequence.
    std::fseek(out, 0, SEEK_SET);
    std::string all(4096, '\0');
    all.resize(std::fread(all.data(), 1, all.size(), out));
    EXPECT_NE(all.find("\x1b="), std::string::npos) << "application keypad on";
    term_stop();
    EXPECT_NE(sent().find("\x1b>"), std::string::npos) << "and off at the end";
}

TEST_F(TermBackend, MonochromeSendsNoColours) {
    start("C.UTF-8", "xterm-256color", true);
    EXPECT_EQ(video_mode(), 7);
    // The first cell is black on white, which must become reverse video; the others are bright
    // white on black.
    for (int c = 0; c < 8; ++c) screen_put(2, c, 'm', static_cast<std::uint8_t>(c == 0 ? 0x70 : 0x0F));
    term_refresh();
    std::string text = sent();
    // Matches 30 to 49 at any place among the parameters, as in "0;37m", so a colour sent along
    // with another attribute is caught too.
    const std::regex colour("\x1b\\[([0-9]*;)*[34][0-9](;[0-9]*)*m");
    const std::regex reverse("\x1b\\[([0-9]*;)*7m");
    EXPECT_FALSE(std::regex_search(text, colour)) << "no colours";
    EXPECT_TRUE(std::regex_search(text, reverse)) << "reverse video";
}

}  // namespace
