// The typed date range, its canonical text, the default range and range tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "shell/date_range.h"

namespace {

class DateRange : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The zone is set before date_range_init because the default range ends on today's local
        // date. Each test starts from that default range.
        setenv("TZ", "UTC", 1);
        tzset();
        date_range_init();
    }
};

packed_datetime at(int y, int mo, int d, int h, int mi, int s = 0)
{
    // Packed seconds count in steps of two, so 58 is stored as 29.
    return packed_date_time(y, mo, d, h, mi, s / 2);
}

TEST_F(DateRange, ParsesValidRangesIntoRealDates)
{
    // Two-digit years from 80 to 99 fall in the 1900s and 00 to 79 in the 2000s, so 79 means 2079.
    // A time without a suffix is a morning time, and so is one with a capital P: 1:05P gives
    // 01:05. Days are checked against 31 and not against the month, so 2-31 is accepted, and the
    // end may lie before the start.
    const struct {
        const char* text;
        packed_datetime start, end;
    } cases[] = {
        {"1-1-80 12:00a, 12-31-99 11:59p", at(1980, 1, 1, 0, 0), at(1999, 12, 31, 23, 59)},
        {"01-01-80 12:30a, 01-01-80 12:30p", at(1980, 1, 1, 0, 30), at(1980, 1, 1, 12, 30)},
        {"3-4-88 1:05p, 3-4-88 1:05P", at(1988, 3, 4, 13, 5), at(1988, 3, 4, 1, 5)},
        {"2-31-90 9:00, 4-31-90 10:15a", at(1990, 2, 31, 9, 0), at(1990, 4, 31, 10, 15)},
        {"12-01-99 12:00a, 01-31-00 11:59p", at(1999, 12, 1, 0, 0), at(2000, 1, 31, 23, 59)},
        {"6-15-1988 8:00a, 6-15-2107 8:00p", at(1988, 6, 15, 8, 0), at(2107, 6, 15, 20, 0)},
        {"1-1-79 12:00a, 1-1-00 12:00a", at(2079, 1, 1, 0, 0), at(2000, 1, 1, 0, 0)},
        {"  7-4-26 3:15p,  7-5-26 4:00p", at(2026, 7, 4, 15, 15), at(2026, 7, 5, 16, 0)},
    };
    for (const auto& c : cases) {
        // A successful parse already changes the current range, which is why the results are read
        // back through range_start() and range_end().
        ASSERT_EQ(date_range_parse(c.text), 0) << c.text;
        EXPECT_EQ(range_start(), c.start) << c.text;
        EXPECT_EQ(range_end(), c.end) << c.text;
    }
}

TEST_F(DateRange, RejectsWrongRangesAndChangesNothing)
{
    const char* cases[] = {
        "1-1-80 12:00a",                     // one date-time only
        "1-1-80 12:00a, ",                   // second half missing
        "1-1-80 12:00a, 12-31-99",           // second time missing
        "13-1-80 12:00a, 12-31-99 11:59p",   // month
        "0-1-80 12:00a, 12-31-99 11:59p",    // month
        "1-32-80 12:00a, 12-31-99 11:59p",   // day
        "1-0-80 12:00a, 12-31-99 11:59p",    // day
        "1-1-1979 12:00a, 12-31-99 11:59p",  // four-digit year before 1980
        "1-1-2108 12:00a, 12-31-99 11:59p",  // past the packed range
        "1-1-8 12:00a, 12-31-99 11:59p",     // one-digit year
        "1-1-880 12:00a, 12-31-99 11:59p",   // three-digit year
        "1-1-80 0:00a, 12-31-99 11:59p",     // hour
        "1-1-80 13:00a, 12-31-99 11:59p",    // hour
        "1-1-80 12:60a, 12-31-99 11:59p",    // minute
        "1-1-80 12:00a, 12-31-99 11:x",      // minute without digits
        "x-1-80 12:00a, 12-31-99 11:59p",
        "",
    };
    // Taken once before the loop, so a refused text whose first half was valid would show if that
    // half had been stored. The text is copied, so that rewriting it in place could not hide a
    // change.
    const packed_datetime start = range_start(), end = range_end();
    const std::string text = range_text();
    for (const char* c : cases) {
        EXPECT_EQ(date_range_set(c), 1) << c;
        EXPECT_EQ(range_start(), start) << c;
        EXPECT_EQ(range_end(), end) << c;
        EXPECT_EQ(range_text(), text) << c;
    }
}

TEST_F(DateRange, SetBuildsTheCanonicalText)
{
    ASSERT_EQ(date_range_set("1-1-80 12:00a, 12-31-99 11:59p"), 0);
    EXPECT_STREQ(range_text(), "01-01-80 12:00a, 12-31-99 11:59p");
    EXPECT_STREQ(range_start_text(), "01-01-80 12:00a");
    EXPECT_STREQ(range_end_text(), "12-31-99 11:59p");
    ASSERT_EQ(date_range_set("3-5-2004 9:07a, 10-6-04 10:20p"), 0);
    // Month and day are filled with zeros but the hour with a blank, hence the two spaces before
    // 9:07a. Each half is 15 characters, and with the comma and space the whole is 32.
    EXPECT_STREQ(range_text(), "03-05-04  9:07a, 10-06-04 10:20p");
    EXPECT_EQ(static_cast<int>(std::string(range_text()).size()), range_text_length);
}

TEST_F(DateRange, DefaultRangeEndsToday)
{
    const std::time_t now = std::time(nullptr);
    std::tm today{};
    localtime_r(&now, &today);
    char expected[64];
    // %2.2i fills with zeros to two digits. tm_year counts from 1900, so 2026 is 126 and the
    // remainder by 100 gives 26.
    std::snprintf(expected, sizeof expected, "01-01-80 12:00a, %2.2i-%2.2i-%2.2i 11:59p", today.tm_mon + 1,
                  today.tm_mday, today.tm_year % 100);
    EXPECT_STREQ(default_range_text(), expected);
    EXPECT_STREQ(range_text(), expected);
    EXPECT_EQ(range_start(), at(1980, 1, 1, 0, 0));
    EXPECT_EQ(range_end(), at(today.tm_year + 1900, today.tm_mon + 1, today.tm_mday, 23, 59));
    EXPECT_TRUE(date_range_is_default());

    // Typing the default back keeps the filter off; the texts compare equal too.
    ASSERT_EQ(date_range_set("1-1-80 12:00a, 1-1-90 12:00a"), 0);
    // The start equals the default start here, so the end has to be compared as well.
    EXPECT_FALSE(date_range_is_default());
    ASSERT_EQ(date_range_set(default_range_text()), 0);
    EXPECT_TRUE(date_range_is_default());
    EXPECT_STREQ(range_text(), default_range_text());

    // A start a century later shows the same digits but is not the default range.
    ASSERT_EQ(date_range_set((std::string("01-01-2080 12:00a, ") + range_end_text()).c_str()), 0);
    EXPECT_STREQ(range_text(), default_range_text());
    // 1980 and 2080 both show as 80, so the dates themselves have to be compared, not the texts.
    EXPECT_FALSE(date_range_is_default());
}

TEST_F(DateRange, RangeTestsCompareRealDatesAndTakeTheWholeEndMinute)
{
    // The range crosses the century: compared by its two-digit years, 99 would come after 00 and
    // no date could lie inside. The end is stored as 23:59 with zero seconds, yet 23:59:58 must
    // still count as inside.
    ASSERT_EQ(date_range_set("12-01-99 12:00a, 01-31-00 11:59p"), 0);
    const struct {
        packed_datetime p;
        bool in;
    } cases[] = {
        {at(1999, 11, 30, 23, 59, 58), false},
        {at(1999, 12, 1, 0, 0), true},
        {at(2000, 1, 15, 12, 0), true},
        {at(2000, 1, 31, 23, 59, 58), true},
        {at(2000, 1, 31, 23, 59) | 31, true},  // a phantom's seconds field
        {at(2000, 2, 1, 0, 0), false},
        {at(1980, 1, 15, 12, 0), false},
        {at(2099, 12, 15, 12, 0), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(date_in_range(c.p), c.in) << date_text(c.p);
        const std::int64_t t = packed_to_time(c.p);
        // The low five bits hold the seconds halved, so 30 and 31 stand for no real second and
        // have no matching time value. The 2099 date is skipped here because its time does not fit
        // in 32 bits.
        if ((c.p & 0x1F) <= 29 && t <= INT32_MAX) {  // a time value of the same moment
            EXPECT_EQ(time_in_range(static_cast<time_value>(t)), c.in) << date_text(c.p);
        }
    }
    // 202 counts as no time and is let through, although as a date in 1970 it would lie before the
    // range. 203 is an ordinary time and is tested like any other.
    EXPECT_TRUE(time_in_range(202));  // no time passes untested
    EXPECT_FALSE(time_in_range(203));
}

}  // namespace
