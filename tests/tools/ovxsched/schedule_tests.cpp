// The runs of a schedule: the period's runs, one past midnight, a single
// run, and the next run from a given moment.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <ctime>
#include <vector>

#include "schedule.h"

namespace {

std::time_t local(int year, int month, int day, int hour, int minute, int second = 0)
{
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

TEST(Schedule, RunsBeginBeforeTheEnd)
{
    // The schedule's start, end and interval (its command plays no part).
    struct Case {
        int start, end, interval;
        std::vector<int> offsets;
    } cases[] = {
        {21 * 60, 23 * 60, 60, {0, 60}},               // 9:00p to 11:00p, two runs
        {21 * 60, 23 * 60, 30, {0, 30, 60, 90}},       // four
        {21 * 60, 23 * 60, 0, {0}},                    // no interval: one run
        {7 * 60, 7 * 60, 15, {0}},                     // start and end equal
        {23 * 60, 1 * 60, 60, {0, 60}},                // past midnight
        {21 * 60, 23 * 60, 200, {0}},                  // an interval longer than the period
    };
    for (const Case& c : cases) {
        Schedule s;
        s.start = c.start;
        s.end = c.end;
        s.interval = c.interval;
        EXPECT_EQ(run_offsets(s), c.offsets) << c.start << "-" << c.end;
    }
}

TEST(Schedule, TheNextRunIsTheFirstAtOrAfterThisMinute)
{
    setenv("TZ", "UTC", 1);
    tzset();
    const Schedule evening{21 * 60, 23 * 60, 60, ""};
    EXPECT_EQ(next_run(evening, local(2027, 1, 2, 16, 20)), local(2027, 1, 2, 21, 0));
    EXPECT_EQ(next_run(evening, local(2027, 1, 2, 21, 0, 40)), local(2027, 1, 2, 21, 0));   // this minute
    EXPECT_EQ(next_run(evening, local(2027, 1, 2, 21, 1)), local(2027, 1, 2, 22, 0));
    EXPECT_EQ(next_run(evening, local(2027, 1, 2, 22, 30)), local(2027, 1, 3, 21, 0));     // tomorrow
    const Schedule night{23 * 60, 1 * 60, 60, ""};
    EXPECT_EQ(next_run(night, local(2027, 1, 3, 0, 0, 30)), local(2027, 1, 3, 0, 0));   // begun yesterday
    EXPECT_EQ(next_run(night, local(2027, 1, 3, 0, 10)), local(2027, 1, 3, 23, 0));
}

TEST(Schedule, OnlyAnEngineCommandRunsAsGiven)
{
    std::string note;
    EXPECT_EQ(run_line({0, 0, 0, "OVX2TAPE.EXE // /a /v"}, &note), "OVX2TAPE.EXE // /a /v");
    EXPECT_TRUE(note.empty());
    EXPECT_EQ(run_line({0, 0, 0, "OVXAUTO.BAT"}, &note), automatic_run_line);
    EXPECT_NE(note.find("OVXAUTO.BAT"), std::string::npos);
    EXPECT_EQ(run_line({0, 0, 0, ""}, &note), automatic_run_line);
    EXPECT_EQ(clock_text(21 * 60), "9:00p");
    EXPECT_EQ(clock_text(5), "12:05a");
    EXPECT_EQ(clock_text(12 * 60 + 30), "12:30p");
}

}  // namespace
