// The list window's state machine, driven through fake callbacks on a real
// window of the kit: cursor moves, scrolling, the end of the list found late,
// refused lines, Ctrl-Break during End, and the key groups.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/keyboard/keys.h"
#include "platform/video/screen.h"
#include "platform/wfc/wfc.h"
#include "shell/list_window.h"

namespace {

constexpr int R = 5;  // rows of the test window

// The fake list: line n is "line n", lines in `refused` refuse the cursor.
struct FakeList {
    int length = 0;
    std::set<int> refused;
    int fetches = 0;
    int break_after = -1;  // the break flag is set at that fetch
    bool breaks_fetch = false;  // a fetch made while the flag is set fails
    bool busy = false;  // the busy hook's flag: on between 1 and 0
    std::vector<std::string> actions;
} fake;

const char* fake_line(int index, char* buffer)
{
    ++fake.fetches;
    if (fake.fetches == fake.break_after)  // Ctrl-Break pressed once
        set_break_flag(-2);
    if (fake.breaks_fetch && break_flag() != 0)
        return nullptr;
    if (index < 0 || index >= fake.length)
        return nullptr;
    if (fake.refused.count(index))
        buffer[0] = '\0';
    else
        std::snprintf(buffer, 80, "line %d", index);
    return buffer;
}

void fake_busy(int flag) { fake.busy = flag != 0; }

int fake_show(int row, char* buffer, Window* w)
{
    if (buffer[0] == '\0')
        return 0;
    v_plst(row, 18, ">", w);
    return 1;
}

void fake_hide(int row, char*, Window* w) { v_plst(row, 18, " ", w); }

void fake_plus(int key, int cur, char*) { fake.actions.push_back("plus " + std::to_string(key) + " at " + std::to_string(cur)); }
void fake_minus(int key, int cur, char*) { fake.actions.push_back("minus " + std::to_string(key) + " at " + std::to_string(cur)); }

class ListWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        fake = FakeList{};
        set_break_flag(0);
        init_wfc();
        ASSERT_EQ(defs_wn(&w_, 2, 10, R, 20, BDR_NONE), 1);
        w_.margin_left = w_.margin_right = 0;
        ASSERT_EQ(set_wn(&w_), 1);
    }
    void TearDown() override
    {
        unset_wn(&w_);
        list_release_buffer(&w_);
    }

    ListState* open(int length, std::set<int> refused = {})
    {
        fake.length = length;
        fake.refused = std::move(refused);
        ListState* s = list_setup(&w_, fake_busy, fake_line, fake_plus, fake_minus, fake_show, fake_hide, 80);
        list_redraw(&w_);
        return s;
    }

    // Sends keys; returns how often the bell rang.
    long keys(std::initializer_list<int> ks)
    {
        const long before = screen_bell_count();
        for (int k : ks)
            list_key(k, &w_);
        EXPECT_FALSE(fake.busy) << "busy hook left on";
        return screen_bell_count() - before;
    }

    // The text of window row r (columns 0-17) with trailing blanks cut.
    std::string row(int r) const
    {
        std::string s;
        for (int c = 0; c < 18; ++c)
            s.push_back(static_cast<char>(screen_cell(2 + r, 10 + c).ch));
        return s.substr(0, s.find_last_not_of(' ') + 1);
    }
    int marked_row() const
    {
        int found = -1;
        for (int r = 0; r < R; ++r)
            if (screen_cell(2 + r, 28).ch == '>')
                found = found == -1 ? r : -2;  // -2: more than one mark
        return found;
    }

    Window w_;
};

TEST_F(ListWindow, EmptyListDrawsNothingAndOnlyUpRings)
{
    ListState* s = open(0);
    EXPECT_EQ(s->last, 0);
    EXPECT_EQ(row(0), "");
    EXPECT_EQ(keys({K_UP}), 1);
    EXPECT_EQ(keys({K_DOWN, K_END, K_HOME, K_PGDN, K_PGUP}), 0);
    EXPECT_EQ(s->cur, 0);
    EXPECT_EQ(s->top, 0);
    EXPECT_EQ(marked_row(), -1);
}

TEST_F(ListWindow, EndOfExactlyOneWindowIsFoundByScrolling)
{
    ListState* s = open(R);
    EXPECT_EQ(s->last, list_length_unknown);  // a full window does not tell the length
    EXPECT_EQ(keys({K_DOWN, K_DOWN, K_DOWN, K_DOWN}), 0);
    EXPECT_EQ(s->cur, R - 1);
    EXPECT_EQ(marked_row(), R - 1);

    EXPECT_EQ(keys({K_DOWN}), 1);  // tries the scroll, finds the end
    EXPECT_EQ(s->last, R - 1);
    EXPECT_EQ(s->cur, R - 1);
    EXPECT_EQ(s->top, 1);
    EXPECT_EQ(row(0), "line 1");
    EXPECT_EQ(row(R - 1), "");  // the bottom row stays blank
    EXPECT_EQ(marked_row(), R - 2);

    EXPECT_EQ(keys({K_DOWN}), 0);  // the end is known: only a repaint
    EXPECT_EQ(s->top, 0);
    EXPECT_EQ(row(0), "line 0");
    EXPECT_EQ(row(R - 1), "line 4");
    EXPECT_EQ(marked_row(), R - 1);
}

TEST_F(ListWindow, ScrollsOneLineAtATimeFetchingOneLine)
{
    ListState* s = open(12);
    keys({K_DOWN, K_DOWN, K_DOWN, K_DOWN});
    const int before = fake.fetches;
    keys({K_DOWN});
    EXPECT_LE(fake.fetches - before, 2);  // the new bottom line, then the cursor line
    EXPECT_EQ(s->top, 1);
    EXPECT_EQ(row(0), "line 1");
    EXPECT_EQ(row(R - 1), "line 5");
    keys({K_UP, K_UP, K_UP, K_UP, K_UP});
    EXPECT_EQ(s->top, 0);
    EXPECT_EQ(s->cur, 0);
    EXPECT_EQ(row(0), "line 0");
    EXPECT_EQ(marked_row(), 0);
}

TEST_F(ListWindow, PagesClampAtBothEnds)
{
    const struct {
        std::initializer_list<int> keys;
        int top, cur, last;
        const char* row0;
    } cases[] = {
        {{K_PGUP}, 0, 0, list_length_unknown, "line 0"},
        {{K_PGDN}, 5, 5, list_length_unknown, "line 5"},
        {{K_END}, 8, 12, 12, "line 8"},
        {{K_END, K_PGDN}, 8, 12, 12, "line 8"},  // known length: the last page
        {{K_END, K_HOME}, 0, 0, 12, "line 0"},
        {{K_PGDN, K_PGDN, K_PGUP}, 5, 5, 12, "line 5"},  // the second page found the end
        {{K_PGDN, K_PGDN, K_PGDN}, 8, 12, 12, "line 8"},
    };
    for (const auto& c : cases) {
        ListState* s = open(13);
        keys(c.keys);
        EXPECT_EQ(s->top, c.top);
        EXPECT_EQ(s->cur, c.cur);
        EXPECT_EQ(s->last, c.last);
        EXPECT_EQ(row(0), c.row0);
    }
}

TEST_F(ListWindow, PastTheEndWhileTheLengthIsUnknownComesBack)
{
    ListState* s = open(2 * R);
    keys({K_PGDN, K_PGDN});  // the second page starts past the end
    EXPECT_EQ(s->top, 2 * R);
    EXPECT_EQ(s->cur, 2 * R);
    EXPECT_EQ(s->last, 2 * R - 1);
    EXPECT_EQ(row(0), "");
    keys({K_UP});
    EXPECT_EQ(s->cur, 2 * R - 1);
    EXPECT_EQ(s->top, 2 * R - 1);
    EXPECT_EQ(row(0), "line 9");  // Up shows the last line on row 0
    EXPECT_EQ(marked_row(), 0);

    open(2 * R);
    keys({K_PGDN, K_PGDN});
    list_redraw(&w_);  // a repaint brings the last page back
    EXPECT_EQ(s->top, R);
    EXPECT_EQ(s->cur, 2 * R - 1);
    EXPECT_EQ(row(0), "line 5");
    EXPECT_EQ(row(R - 1), "line 9");
    EXPECT_EQ(marked_row(), R - 1);
}

TEST_F(ListWindow, RefusedLinesAreSkippedInTheDirectionOfTravel)
{
    ListState* s = open(10, {2, 5, 6 + 1});
    keys({K_DOWN});
    EXPECT_EQ(s->cur, 1);
    keys({K_DOWN});
    EXPECT_EQ(s->cur, 3);  // over 2
    keys({K_DOWN, K_DOWN});
    EXPECT_EQ(s->cur, 6);  // over 5, scrolling
    EXPECT_EQ(marked_row(), 6 - s->top);
    keys({K_DOWN});
    EXPECT_EQ(s->cur, 8);  // over 7
    keys({K_UP});
    EXPECT_EQ(s->cur, 6);
    keys({K_UP});
    EXPECT_EQ(s->cur, 4);
    keys({K_UP});
    EXPECT_EQ(s->cur, 3);
    keys({K_UP});
    EXPECT_EQ(s->cur, 1);
    EXPECT_EQ(marked_row(), 1 - s->top);
}

TEST_F(ListWindow, RedrawMovesTheCursorOffARefusedLine)
{
    ListState* s = open(10, {3});
    s->cur = 3;
    list_redraw(&w_);
    EXPECT_EQ(s->cur, 2);  // the line above
    s->top = 3;
    s->cur = 3;
    list_redraw(&w_);
    EXPECT_EQ(s->cur, 4);  // above the top row: the line below
    EXPECT_EQ(marked_row(), 1);
}

TEST_F(ListWindow, ListsThatRefuseEveryLineDoNotHang)
{
    std::set<int> all;
    for (int i = 0; i < 40; ++i)
        all.insert(i);
    ListState* s = open(40, all);
    keys({K_DOWN, K_END, K_UP, K_PGUP, K_DOWN});
    EXPECT_LE(s->cur, 39);
    EXPECT_GE(s->cur, 0);
}

TEST_F(ListWindow, CtrlBreakStopsTheEndCountAndASecondEndGoesOn)
{
    ListState* s = open(5000);
    fake.fetches = 0;
    fake.break_after = 1000;
    keys({K_END});
    EXPECT_EQ(break_flag(), 0);  // cleared by End
    EXPECT_EQ(s->last, list_length_unknown);
    EXPECT_GE(s->cur, 990);
    EXPECT_LE(s->cur, 1000);
    const int counted = s->cur;
    EXPECT_EQ(s->top, counted - R + 1);

    fake.break_after = -1;
    fake.fetches = 0;
    keys({K_END});
    EXPECT_EQ(s->last, 4999);
    EXPECT_EQ(s->cur, 4999);
    EXPECT_LT(fake.fetches, 5000 - counted + 20);  // counting went on from top
}

// The counter End may use instead of fetching every line: its answer is the
// last line, or, broken off, the last line counted with the length unknown.
int counted_from = -1;
int fake_count(int from)
{
    counted_from = from;
    if (fake.break_after >= 0) {
        set_break_flag(-1);
        return from + fake.break_after;
    }
    return fake.length - 1;
}

TEST_F(ListWindow, EndCountsThroughTheCounterInOneCall)
{
    ListState* s = open(100000);
    list_set_counter(&w_, fake_count);
    keys({K_PGDN});
    fake.fetches = 0;
    keys({K_END});
    EXPECT_EQ(counted_from, R);
    EXPECT_EQ(s->last, 99999);
    EXPECT_EQ(s->cur, 99999);
    EXPECT_EQ(row(R - 1), "line 99999");
    EXPECT_LE(fake.fetches, R + 1);  // only the rows drawn

    open(100000);
    list_set_counter(&w_, fake_count);
    fake.break_after = 40;
    keys({K_END});
    EXPECT_EQ(break_flag(), 0);
    EXPECT_EQ(s->last, list_length_unknown);
    EXPECT_EQ(s->cur, 40);

    list_setup(&w_, fake_busy, fake_line, nullptr, nullptr, fake_show, fake_hide, 80);
    EXPECT_EQ(s->count_lines, nullptr);  // setup takes the counter away
}

TEST_F(ListWindow, AScrollWhoseFetchIsBrokenOffKeepsTheLengthAndTheCursor)
{
    for (int key : {K_DOWN, K_UP}) {
        ListState* s = open(50);
        if (key == K_UP) {  // rows 10 to 14 shown, the cursor on 10
            s->top = s->cur = 10;
            list_redraw(&w_);
        } else {
            keys({K_DOWN, K_DOWN, K_DOWN, K_DOWN});  // the cursor on the bottom row
        }
        const int cur = s->cur, top = s->top;
        fake.breaks_fetch = true;
        fake.fetches = 0;
        fake.break_after = 1;
        EXPECT_EQ(keys({key}), 0);
        EXPECT_EQ(break_flag(), 0) << key;
        EXPECT_EQ(s->last, list_length_unknown) << key;
        EXPECT_EQ(s->cur, cur) << key;
        EXPECT_EQ(s->top, top) << key;
        EXPECT_EQ(marked_row(), cur - top) << key;
        EXPECT_EQ(row(0), "line " + std::to_string(top)) << key;
        fake.breaks_fetch = false;
        fake.break_after = -1;
    }
}

TEST_F(ListWindow, RedrawStopsAtTheBreakFlagAndLeavesIt)
{
    fake.break_after = 2;
    open(10);
    EXPECT_EQ(break_flag(), -2);
    EXPECT_EQ(row(0), "line 0");
    EXPECT_EQ(row(1), "line 1");
    EXPECT_EQ(row(2), "");
    set_break_flag(0);
}

TEST_F(ListWindow, KeyGroupsGoToTheActionsWithTheKey)
{
    open(10);
    keys({K_DOWN});
    EXPECT_EQ(keys({' ', '+', '/', K_GREY_PLUS, K_SHIFT_GREY_PLUS, '-', '\\', K_GREY_MINUS, K_SHIFT_GREY_MINUS}), 0);
    const std::vector<std::string> expected = {"plus 32 at 1",  "plus 43 at 1",   "plus 47 at 1",
                                               "plus -78 at 1", "plus -206 at 1", "minus 45 at 1",
                                               "minus 92 at 1", "minus -74 at 1", "minus -202 at 1"};
    EXPECT_EQ(fake.actions, expected);
    EXPECT_EQ(keys({'x', K_F1, K_LEFT, K_ENTER}), 4);
}

TEST_F(ListWindow, SetupKeepsTheStateAndItsBuffer)
{
    ListState* s = open(10);
    s->user_word = 7;
    char* buffer = s->line_buf;
    keys({K_DOWN, K_DOWN});
    ListState* again = list_setup(&w_, fake_busy, fake_line, nullptr, nullptr, fake_show, fake_hide, 80);
    EXPECT_EQ(again, s);
    EXPECT_EQ(again->line_buf, buffer);
    EXPECT_EQ(again->user_word, 0);
    EXPECT_EQ(again->cur, 0);
    EXPECT_EQ(again->last, list_length_unknown);
    EXPECT_EQ(keys({'+'}), 1);  // no plus action: bell
    list_release_buffer(&w_);
    EXPECT_EQ(s->line_buf, nullptr);
    list_setup(&w_, fake_busy, fake_line, nullptr, nullptr, fake_show, fake_hide, 80);
    EXPECT_NE(s->line_buf, nullptr);
    EXPECT_STREQ(s->line_buf, "");
}

}  // namespace
