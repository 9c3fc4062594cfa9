// The form's texts and numbers: times shown and typed, archive IDs, runs
// over a period, and the scrambling of the passwords.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "catalog/config_password.h"
#include "config/config.h"
#include "config/config_internal.h"

namespace {

TEST(FormTexts, TimesShowOnTheTwelveHourClock) {
    const struct { int minutes; const char* shown; } cases[] = {
        {0, "12:00a"}, {15, "12:15a"}, {425, "7:05a"}, {720, "12:00p"}, {735, "12:15p"},
        {1290, "9:30p"}, {1439, "11:59p"}, {1440 + 30, "12:30a"}, {-30, "11:30p"},
    };
    for (const auto& c : cases) {
        char buffer[time_text_size];
        EXPECT_STREQ(format_time(c.minutes, buffer), c.shown) << c.minutes;
    }
}

TEST(FormTexts, TypedTimesAreTakenOrRefused) {
    const struct { const char* text; int minutes; } taken[] = {
        {"9:30pm", 1290}, {"9:30PM", 1290}, {"12:15a", 15}, {"12:15p", 735}, {"7:05", 425},
        {"21:30", 1290}, {"0:00", 0}, {"23:59", 1439}, {"12:00am", 0}, {"1:5p", 785},
    };
    for (const auto& c : taken) {
        int minutes = -1;
        EXPECT_TRUE(parse_time(c.text, &minutes)) << c.text;
        EXPECT_EQ(minutes, c.minutes) << c.text;
    }
    for (const char* text : {"930", "", "9", "x:30", ":30", "24:00", "9:60", "13:00p", "25:00a", "123:00",
                             "9:", "9:xx", "99999999:00"}) {
        int minutes = -1;
        EXPECT_FALSE(parse_time(text, &minutes)) << text;
    }
}

TEST(FormTexts, ArchiveIdLengthOrZero) {
    const struct { const char* text; int n; } cases[] = {
        {"AB", 2}, {"ABC", 3}, {"A-B_C1", 6}, {"ABCDEFG", 7}, {"!#$%-.@_{}~", 11},
        {"ABCDEFGHIJKL", 12}, {"ABCDEFGHIJKLM", 0}, {"", 0}, {"AB CD", 0}, {"A/B", 0}, {"A\xE9", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(valid_archive_id(c.text), c.n) << c.text;
}

TEST(FormTexts, RunsAndIntervalsOverAPeriod) {
    const struct { int start, end, runs, interval, shown; } cases[] = {
        {1260, 1380, 4, 30, 4},    // 9:00p to 11:00p
        {1260, 1380, 0, 0, 0},
        {1260, 60, 4, 60, 4},      // 9:00p to 1:00a, past midnight
        {1260, 1380, 500, 1, 120}, // more runs than minutes: once a minute
        {1260, 1380, 7, 17, 7},
    };
    for (const auto& c : cases) {
        const int interval = interval_for_runs(c.start, c.end, c.runs);
        EXPECT_EQ(interval, c.interval) << c.runs;
        EXPECT_EQ(runs_in_period(c.start, c.end, interval), c.shown) << c.runs;
    }
    EXPECT_EQ(interval_for_runs(1260, 1380, -3), 0);
    EXPECT_EQ(runs_in_period(1260, 1380, -30), 0);
}

TEST(Passwords, ScramblingIsOneToOneNeverZeroAndUndone) {
    std::set<int> seen;
    for (int c = 1; c < 256; ++c) {
        const char stored = scramble_password_char(static_cast<char>(c));
        EXPECT_NE(stored, '\0');
        seen.insert(static_cast<unsigned char>(stored));
        EXPECT_EQ(static_cast<unsigned char>(unscramble_password_char(stored)), c);
    }
    EXPECT_EQ(seen.size(), 255u);
    char stored[password_size], plain[password_size];
    scramble_password("secret", stored, sizeof stored);
    EXPECT_EQ(std::strlen(stored), 6u);
    EXPECT_STRNE(stored, "secret");
    unscramble_password(stored, plain, sizeof plain);
    EXPECT_STREQ(plain, "secret");
    scramble_password("123456789", stored, sizeof stored);   // cut to the field
    EXPECT_EQ(std::strlen(stored), 8u);
}

}  // namespace
