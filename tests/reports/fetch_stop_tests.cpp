// A long fetch asks whether to stop: an Esc waiting in the keyboard buffer is
// taken and becomes the break flag, so that the list window sees the fetch
// as broken off; Ctrl-C is the flag itself; any other key is left waiting.
#include <gtest/gtest.h>

#include "platform/keyboard/key_script.h"
#include "platform/keyboard/keys.h"
#include "platform/video/screen.h"
#include "reports/report_frame.h"

namespace {

void load(const char* script)
{
    char error[128];
    ASSERT_EQ(key_script_load(script, error, sizeof error), 0) << error;
    set_break_flag(0);
}

TEST(FetchStopped, EscAndCtrlCStopAFetchAndOtherKeysDoNot)
{
    load("a<x*2>");
    EXPECT_EQ(read_key(), 'a');
    EXPECT_FALSE(fetch_stopped());  // nothing waiting
    EXPECT_EQ(read_key(), 'x');
    EXPECT_FALSE(fetch_stopped());  // an x waiting stays
    EXPECT_EQ(kb_peek(), 'x');

    load("a<Esc*2>");
    EXPECT_EQ(read_key(), 'a');
    EXPECT_EQ(read_key(), K_ESC);
    const long bells = screen_bell_count();
    EXPECT_TRUE(fetch_stopped());
    EXPECT_EQ(break_flag(), -1);
    EXPECT_EQ(kb_peek(), 0);  // the Esc was taken
    EXPECT_EQ(screen_bell_count(), bells + 1);

    load("a");
    set_break_flag(-2);  // Ctrl-Break pressed meanwhile
    EXPECT_TRUE(fetch_stopped());
    EXPECT_EQ(break_flag(), -2);
    set_break_flag(0);
}

}  // namespace
