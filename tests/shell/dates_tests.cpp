// Text forms and conversions of packed date/times and time values.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "shell/dates.h"

namespace {

class Dates : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* tz = std::getenv("TZ");
        saved_tz_ = tz ? tz : "";
        // An unset TZ and an empty one both save as "", so this flag tells TearDown whether to set
        // or to remove the variable.
        had_tz_ = tz != nullptr;
        setenv("TZ", "UTC", 1);
        tzset();
    }
    void TearDown() override
    {
        if (had_tz_)
            setenv("TZ", saved_tz_.c_str(), 1);
        else
            unsetenv("TZ");
        // The C library takes over the restored zone here, so tests that follow do not run in the
        // one set by this test.
        tzset();
    }

private:
    std::string saved_tz_;
    bool had_tz_ = false;
};

packed_datetime at(int y, int mo, int d, int h, int mi, int s = 0)
{
    // Seconds are packed in steps of two, so an odd second is rounded down: 5 is stored as 2 and
    // reads back as 4.
    return packed_date_time(y, mo, d, h, mi, s / 2);
}

TEST_F(Dates, DateTextShowsTwelveHourClockAndTwoDigitYears)
{
    // The month and the hour are padded with a blank, the day and the minute with a zero, which
    // keeps the text at 15 characters. The century is not shown: 2107 ends in 07 just as 2007
    // would.
    const struct {
        packed_datetime p;
        const char* text;
    } cases[] = {
        {at(1988, 3, 5, 9, 7, 44), " 3-05-88  9:07a"},
        {at(1980, 1, 1, 0, 0), " 1-01-80 12:00a"},
        {at(1990, 12, 31, 12, 0), "12-31-90 12:00p"},
        {at(1990, 6, 9, 23, 59), " 6-09-90 11:59p"},
        {at(1999, 7, 4, 11, 30), " 7-04-99 11:30a"},
        {at(2000, 2, 29, 13, 5), " 2-29-00  1:05p"},
        {at(2026, 12, 22, 15, 45), "12-22-26  3:45p"},
        {at(2107, 12, 31, 23, 59, 58), "12-31-07 11:59p"},
        {0, " 0-00-80 12:00a"},  // an empty entry still gives 15 characters
    };
    for (const auto& c : cases)
        EXPECT_STREQ(date_text(c.p), c.text);
}

TEST_F(Dates, TimeTextIsBlankForNoTime)
{
    // Values up to 202 stand for no time and give 15 blanks, so columns stay aligned. 203 is the
    // first value shown: 3 minutes and 23 seconds after midnight.
    const struct {
        time_value t;
        const char* text;
    } cases[] = {
        {202, "               "},
        {0, "               "},
        {-5, "               "},
        {203, " 1-01-70 12:03a"},
        {577501200, " 4-20-88  1:00a"},
        {946684800, " 1-01-00 12:00a"},
        {2147483647, " 1-19-38  3:14a"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(time_text(c.t), c.text) << c.t;
    // With false as the second argument the blanking is off, and 202 and 0 are shown as the
    // moments they are.
    EXPECT_STREQ(time_text(202, false), " 1-01-70 12:03a");
    EXPECT_STREQ(time_text(0, false), " 1-01-70 12:00a");
}

TEST_F(Dates, TimeTextFollowsTheLocalZone)
{
    setenv("TZ", "EST5EDT", 1);
    tzset();
    // Midnight UTC on 1 January 2000 is five hours earlier in this zone, so both the day and the
    // year change.
    EXPECT_STREQ(time_text(946684800), "12-31-99  7:00p");
    EXPECT_STREQ(time_text(962409600), " 6-30-00  8:00p");  // daylight saving time
}

TEST_F(Dates, FileLineTextKeepsItsColumns)
{
    char line[64];
    // The 26 characters are 7 for the size, a blank, 15 for the date and time, and 3 blanks.
    EXPECT_EQ(file_line_text(line, sizeof line, 1234, at(1988, 3, 5, 9, 7, 44)), 26);
    EXPECT_STREQ(line, "   1234  3-05-88  9:07a   ");
    // A size too wide for 7 columns is shown in units of 1048576 bytes, rounded down: 123456789012
    // gives 117737.
    file_line_text(line, sizeof line, 123456789012, at(2003, 10, 1, 0, 1));
    EXPECT_STREQ(line, "117737M 10-01-03 12:01a   ");
    char small[10];
    file_line_text(small, sizeof small, 1, at(1988, 3, 5, 9, 7));
    // Ten bytes hold nine characters and the closing null, so the line is cut inside the date.
    EXPECT_STREQ(small, "      1  ");
}

TEST_F(Dates, VersionStampCountsYearsSince1900)
{
    char stamp[32];
    version_stamp(stamp, sizeof stamp, 203);
    EXPECT_STREQ(stamp, "{01-01-70@12:03a}");
    version_stamp(stamp, sizeof stamp, 1766418300);  // 2025-12-22 15:45 UTC
    // The year is the full count since 1900, so 2025 gives 125 and the stamp grows by one
    // character. The hour is filled with a zero here, unlike in date_text.
    EXPECT_STREQ(stamp, "{12-22-125@03:45p}");
    // No time gives length 0 and also clears the buffer, which still held the previous stamp.
    EXPECT_EQ(version_stamp(stamp, sizeof stamp, 202), 0);
    EXPECT_STREQ(stamp, "");
}

TEST_F(Dates, ScheduleTime)
{
    char text[16];
    const struct {
        int hour, minute;
        const char* text;
    } cases[] = {{0, 5, "12:05a"}, {9, 30, "9:30a"}, {12, 0, "12:00p"}, {13, 7, "1:07p"}, {23, 59, "11:59p"}};
    for (const auto& c : cases) {
        schedule_time_text(text, sizeof text, c.hour, c.minute);
        EXPECT_STREQ(text, c.text);
    }
}

TEST_F(Dates, PackedToTimeIsLocalAndKeepsOrderPast2038)
{
    EXPECT_EQ(packed_to_time(at(1980, 1, 1, 0, 0)), 315532800);
    EXPECT_EQ(packed_to_time(at(1988, 4, 20, 1, 0, 4)), 577501204);
    // The result needs 64 bits: a date in 2100 lies past INT32_MAX and must still sort after one
    // in 2037.
    EXPECT_GT(packed_to_time(at(2100, 1, 1, 0, 0)), packed_to_time(at(2037, 12, 31, 23, 59)));
    EXPECT_GT(packed_to_time(at(2100, 1, 1, 0, 0)), std::int64_t{INT32_MAX});
    setenv("TZ", "EST5EDT", 1);
    tzset();
    // Local midnight comes five hours later than midnight UTC in winter and four in July, so the
    // difference is added.
    EXPECT_EQ(packed_to_time(at(1980, 1, 1, 0, 0)), 315532800 + 5 * 3600);
    EXPECT_EQ(packed_to_time(at(2000, 7, 1, 0, 0)), 962409600 + 4 * 3600);
}

TEST_F(Dates, FullYearOfTwoAndFourDigits)
{
    // The number of digits typed decides the reading: 88 with two digits is 1988, but 88 with four
    // digits is the year 88 and is refused. Four-digit years run from 1980 to 2107.
    const struct {
        int value, digits, year;
    } cases[] = {
        {80, 2, 1980}, {99, 2, 1999}, {0, 2, 2000}, {79, 2, 2079}, {1980, 4, 1980}, {2107, 4, 2107},
        {1979, 4, -1}, {2108, 4, -1}, {5, 1, -1},     {123, 3, -1},  {88, 4, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(full_year(c.value, c.digits), c.year) << c.value << "/" << c.digits;
}

TEST_F(Dates, TwelveHourClock)
{
    const struct {
        int hour, shown;
        char suffix;
    } cases[] = {{0, 12, 'a'}, {1, 1, 'a'}, {11, 11, 'a'}, {12, 12, 'p'}, {13, 1, 'p'}, {23, 11, 'p'}};
    for (const auto& c : cases) {
        // Starts as neither suffix, so a call that left it unset would fail the check below.
        char suffix = '?';
        EXPECT_EQ(twelve_hour(c.hour, &suffix), c.shown);
        EXPECT_EQ(suffix, c.suffix);
    }
}

}  // namespace
