// The program's critical-error handler: DOS's question on a cleared screen,
// the screen and the cursor put back exactly, Retry repeats, Abort acts as
// Ignore, keys that answer nothing ring the bell.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/dos/critical.h"
#include "platform/keyboard/key_script.h"
#include "platform/keyboard/keys.h"
#include "platform/video/screen.h"
#include "program/startup_parts.h"

namespace {

// The program's handler, and the answer it gave DOS last.
CriticalHandler installed = nullptr;
int last_answer = -1;

int spy(const CriticalError& e)
{
    last_answer = installed(e);
    return last_answer;
}

class CriticalQuestion : public ::testing::Test {
protected:
    void SetUp() override
    {
        install_handlers();
        installed = critical_handler();
        for (int r = 0; r < screen_rows; ++r)
            for (int c = 0; c < screen_cols; ++c) screen_put(r, c, static_cast<std::uint8_t>('a' + r), 0x17);
        for (int c = 0; c < screen_cols; ++c) screen_put(23, c, 'x', 0x71);
        screen_move_cursor(7, 9);
        screen_show_cursor(false);
        std::memcpy(before, screen_buffer(), sizeof before);
    }
    void TearDown() override { set_critical_handler(nullptr); }
    void type(const char* script)
    {
        char error[120];
        ASSERT_EQ(key_script_load(script, error, sizeof error), 0) << error;
    }
    bool screen_back() const { return std::memcmp(before, screen_buffer(), sizeof before) == 0; }
    Cell before[screen_cells_count];
};

TEST_F(CriticalQuestion, AnswersAndTheScreenComesBack)
{
    struct Case {
        const char* keys;
        bool retried;     // what raise_critical_error returns
        int flag;         // the critical-error flag afterwards
        int answer;       // what DOS is told
        long bells;       // keys that answer nothing
    };
    const Case cases[] = {
        {"r", true, 0, CRIT_RETRY, 0},
        {"R", true, 0, CRIT_RETRY, 0},
        {"a", false, -1, CRIT_IGNORE, 0},   // Abort never ends the program
        {"i", false, -1, CRIT_IGNORE, 0},
        {"f", false, -1, CRIT_FAIL, 0},
        {"x<Enter>f", false, -1, CRIT_FAIL, 2},
    };
    set_critical_handler(spy);
    for (const Case& c : cases) {
        type(c.keys);
        const long bells = screen_bell_count();
        new_critical_operation();   // each case is a key of the main loop of its own
        EXPECT_EQ(raise_critical_error('C', false), c.retried) << c.keys;
        EXPECT_EQ(critical_error_flag(), c.flag) << c.keys;
        EXPECT_EQ(last_answer, c.answer) << c.keys;
        EXPECT_EQ(screen_bell_count() - bells, c.bells) << c.keys;
        EXPECT_TRUE(screen_back()) << c.keys;
        int row, col;
        screen_cursor(&row, &col);
        EXPECT_EQ(row, 7);
        EXPECT_EQ(col, 9);
        EXPECT_FALSE(screen_cursor_shown());
    }
}

}  // namespace
