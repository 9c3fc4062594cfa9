// The starname filter as the prompt hands it over, and when the filter is on.
#include <gtest/gtest.h>

#include <string>

#include "browser/browser.h"
#include "shell/date_range.h"

namespace {

struct StarnameCase {
    const char* typed;
    const char* stored;
    int on;
};

TEST(Filters, StarnameStoredUpperCaseAndCutToItsField)
{
    date_range_init();
    const StarnameCase cases[] = {
        {"*.doc", "*.DOC", 1},
        {"*.*", "*.*", 0},
        {"a?c.Txt", "A?C.TXT", 1},
        {"abcdefgh.txtxyz", "ABCDEFGH.TXTX", 1},  // 13 characters are kept
        {"", "", 1},
        {"*.*", "*.*", 0},
    };
    for (const StarnameCase& c : cases) {
        set_starname_filter(c.typed);
        EXPECT_STREQ(starname_filter(), c.stored) << c.typed;
        EXPECT_EQ(filter_on(), c.on) << c.typed;
    }
}

TEST(Filters, DateRangeAloneSwitchesTheFilterOn)
{
    date_range_init();
    set_starname_filter("*.*");
    ASSERT_EQ(date_range_set("01-01-95 12:00a, 12-31-95 11:59p"), 0);
    update_filter_on();
    EXPECT_EQ(filter_on(), 1);
    // The default range typed again (its texts as the prompt offers them).
    ASSERT_EQ(date_range_set(default_range_text()), 0);
    update_filter_on();
    EXPECT_EQ(filter_on(), 0);
}

}  // namespace
