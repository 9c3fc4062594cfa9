// Key scripts: what the program sees of them through the keyboard services,
// on the virtual clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keyboard/key_names.h"
#include "platform/keyboard/key_script.h"
#include "platform/keyboard/keys.h"

namespace {

// Loads short key scripts and checks what the program then gets from read_key, kb_peek, wait_key
// and the break flag. The script, the clock and the flag are shared by the whole process, so a
// test starts by loading its own script through load(), which also clears the flag. Time is
// virtual: it moves on while the program waits, which lets the tests check exact delays. The last
// test covers the key names that scripts are written in.
void load(const char* script) {
    char error[200];
    ASSERT_EQ(key_script_load(script, error, sizeof error), 0) << error;
    set_break_flag(0);
}

// The count must not exceed the keys left in the script, because a read past its end terminates
// the process.
std::vector<int> read_keys(int count) {
    std::vector<int> keys;
    for (int i = 0; i < count; ++i) keys.push_back(read_key());
    return keys;
}

// Line ends and comment lines give no key, but a space does. Names ignore case, as <alt-q> shows,
// and '<' itself has to be written <lt>.
TEST(KeyScript, TextNamesAndCodes) {
    const struct {
        const char* script;
        std::vector<int> keys;
    } cases[] = {
        {"ab<Enter>", {'a', 'b', K_ENTER}},
        {"# a comment\nx\ny z\n", {'x', 'y', ' ', 'z'}},
        {"<F1><F10><Up><PgDn><Shift-Tab><Esc>", {K_F1, K_F10, K_UP, K_PGDN, K_SHIFT_TAB, K_ESC}},
        {"<Alt-F><alt-q><Alt-1><Ctrl-F>", {-33, -16, -120, 6}},
        {"<Grey+><Grey-><Shift-Grey+><Shift-Grey->", {-78, -74, -206, -202}},
        {"<lt><code -55><*><é>é─", {'<', -55, '*', 130, 130, 196}},
        {"<a*3>", {'a', 'a', 'a'}},
    };
    for (const auto& c : cases) {
        load(c.script);
        EXPECT_EQ(read_keys(static_cast<int>(c.keys.size())), c.keys) << c.script;
    }
}

// The loader returns 0 for success and otherwise the line of the fault, counted from 1: two line
// ends before <code 0> make it 3.
TEST(KeyScript, FaultsNameTheirLine) {
    const struct {
        const char* script;
        int line;
    } cases[] = {
        {"<Nope>", 1}, {"ab\n<F1", 2}, {"<wait x>", 1}, {"<F1*0>", 1},
        {"<>", 1},     {"\n\n<code 0>", 3}, {"€", 1},   {"<check >", 1},
        {"♪", 1},      {"<wait 99999999999>", 1},
    };
    for (const auto& c : cases) {
        // Emptied for each case, so that a message left by the previous one cannot pass the check
        // below.
        char error[200] = "";
        EXPECT_EQ(key_script_load(c.script, error, sizeof error), c.line) << c.script;
        EXPECT_NE(error[0], 0) << c.script;
    }
}

TEST(KeyScript, RepeatsWaitInTheBufferPlainKeysDoNot) {
    load("<Down*3>x");
    EXPECT_EQ(read_key(), K_DOWN);
    EXPECT_EQ(kb_peek(), K_DOWN);
    EXPECT_EQ(read_key(), K_DOWN);
    EXPECT_EQ(read_key(), K_DOWN);
    EXPECT_EQ(kb_peek(), 0) << "x is pressed when the program waits for it";
    // The wait returns no key, yet x has been pressed by the time it ends and stays in the buffer
    // for the peek.
    EXPECT_EQ(wait_key(50), 0);
    EXPECT_EQ(kb_peek(), 'x') << "pressed while the program idled";
    EXPECT_EQ(read_key(), 'x');
}

TEST(KeyScript, WaitsRunOnTheVirtualClock) {
    load("a<wait 30>b<wait 80>c");
    EXPECT_EQ(read_key(), 'a');
    long start = clock_hundredths();
    // wait_key reports the key without taking it, so read_key below still gets 'b'. It stops at
    // 30, when b arrives, and not at its limit of 50.
    EXPECT_EQ(wait_key(50), 'b') << "b comes 30 after a";
    EXPECT_EQ(clock_hundredths() - start, 30);
    EXPECT_EQ(read_key(), 'b');
    // From 30 the full 50 passes, to 80; c is due at 30 + 80 = 110, where the last read brings the
    // clock.
    EXPECT_EQ(wait_key(50), 0) << "c comes 80 after b";
    EXPECT_EQ(clock_hundredths() - start, 80);
    EXPECT_EQ(read_key(), 'c');
    EXPECT_EQ(clock_hundredths() - start, 110);
}

TEST(KeyScript, BreakKeysSetTheFlag) {
    load("<Ctrl-C>a<wait 10><Ctrl-Break>b");
    EXPECT_EQ(read_key(), 'a');
    EXPECT_EQ(break_flag(), -1);
    // Cleared so that the next break shows up as a change of its own.
    set_break_flag(0);
    EXPECT_EQ(break_flag(), 0) << "Ctrl-Break comes 10 later";
    EXPECT_EQ(wait_key(20), 0) << "a break is no key";
    EXPECT_EQ(break_flag(), -2);
    EXPECT_EQ(read_key(), 'b');
}

TEST(KeyScript, PushedBackKeyComesFirst) {
    load("a");
    push_back_key(K_F5);
    EXPECT_EQ(kb_peek(), 0) << "the pushed-back key is not in the keyboard buffer";
    EXPECT_EQ(read_key(), K_F5);
    EXPECT_EQ(read_key(), 'a');
}

TEST(KeyScriptDeathTest, ReadingPastTheEndEndsTheProgram) {
    load("a");
    // The statement runs in a child process, so its exit does not end the test run. The first read
    // takes 'a' and the second finds nothing left.
    EXPECT_EXIT(
        {
            read_key();
            read_key();
        },
        testing::ExitedWithCode(key_script_exhausted_exit), "key script has ended");
}

TEST(KeyNames, NamesAndCodesRoundTrip) {
    for (const char* name : {"F1", "F12", "Shift-F3", "Ctrl-F10", "Alt-F4", "Up", "Ctrl-Left", "Alt-PgDn",
                             "Del", "Tab", "Shift-Tab", "Enter", "Esc", "Backspace", "Grey+",
                             "Shift-Grey-", "Alt-Q", "Alt-0", "Ctrl-F"}) {
        char back[32];
        EXPECT_STREQ(key_name(key_by_name(name), back, sizeof back), name);
    }
    char text[32];
    EXPECT_STREQ(key_name('a', text, sizeof text), "a");
    EXPECT_STREQ(key_name(-200, text, sizeof text), "code -200");
    // Shift-Up shares the code of Up, so it cannot come back under its own name and is kept out of
    // the round trip.
    EXPECT_EQ(key_by_name("Shift-Up"), K_UP);
    EXPECT_EQ(key_by_name("Hyper-Q"), 0);
}

}  // namespace
