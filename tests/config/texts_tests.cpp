// The form's texts and numbers: times shown and typed, archive IDs, runs
// over a period, and the scrambling of the passwords.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "catalog/config_password.h"
#include "config/config.h"
#include "config/config_internal.h"
#include "config/form_fields.h"

namespace {

// Times are minutes since midnight, and hour 0 shows as 12. Values outside the day wrap: 1470 is
// 30 minutes into the next day, -30 is 1410, 11:30p.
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

// Without a or p the 24-hour clock holds, so "21:30" and "9:30pm" both give 1290. One digit of
// minutes is enough: "1:5p" is 13 * 60 + 5 = 785.
TEST(FormTexts, TypedTimesAreTakenOrRefused) {
    const struct { const char* text; int minutes; } taken[] = {
        {"9:30pm", 1290}, {"9:30PM", 1290}, {"12:15a", 15}, {"12:15p", 735}, {"7:05", 425},
        {"21:30", 1290}, {"0:00", 0}, {"23:59", 1439}, {"12:00am", 0}, {"1:5p", 785},
    };
    for (const auto& c : taken) {
        // -1 is no time of day, so a result that was never written shows, even where 0 is
        // expected.
        int minutes = -1;
        EXPECT_TRUE(parse_time(c.text, &minutes)) << c.text;
        EXPECT_EQ(minutes, c.minutes) << c.text;
    }
    // Refused are a missing colon or missing digits, minutes from 60, hours from 24, and an hour
    // above 12 together with a suffix. The last text has an hour far too large, which must not be
    // taken for a valid one.
    for (const char* text : {"930", "", "9", "x:30", ":30", "24:00", "9:60", "13:00p", "25:00a", "123:00",
                             "9:", "9:xx", "99999999:00"}) {
        int minutes = -1;
        EXPECT_FALSE(parse_time(text, &minutes)) << text;
    }
}

// The result is the length, with 0 as the refusal. Twelve characters still pass and thirteen do
// not; a blank, a slash and a byte above 127, negative where char is signed, are refused too.
TEST(FormTexts, ArchiveIdLengthOrZero) {
    const struct { const char* text; int n; } cases[] = {
        {"AB", 2}, {"ABC", 3}, {"A-B_C1", 6}, {"ABCDEFG", 7}, {"!#$%-.@_{}~", 11},
        {"ABCDEFGHIJKL", 12}, {"ABCDEFGHIJKLM", 0}, {"", 0}, {"AB CD", 0}, {"A/B", 0}, {"A\xE9", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(valid_archive_id(c.text), c.n) << c.text;
}

// The division drops the remainder: 120 minutes over 7 runs give 17, and 120 over 17 give the 7
// back. An end before the start lies on the next day: 60 + 1440 - 1260 = 240 minutes, 4 runs an
// hour apart.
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
    // Negative numbers count as no runs and no interval.
    EXPECT_EQ(interval_for_runs(1260, 1380, -3), 0);
    EXPECT_EQ(runs_in_period(1260, 1380, -30), 0);
}

// The text is copied into the returned string before the local buffer goes. Whether the field
// reports itself as padded is not looked at.
std::string shown(FormField field, const ConfigRecord& r) {
    char buffer[48];
    bool padded = false;
    return field_value_text(field, r, buffer, sizeof buffer, &padded);
}

TEST(FormTexts, StoredBytesShowAsTheFormNamesThem) {
    // The letters do not follow the numbers: in family 's', 'e' is QIC 250 and 'd' is QIC 320.
    // Model 'z' there falls back to the plain "SCSI", and family '\0' shows nothing whatever the
    // model.
    const struct { char family, model; const char* shown; } media[] = {
        {'q', 'b', "QIC 80"}, {'q', 'c', "QIC 80X"}, {'q', 'x', "QIC 40"}, {'s', 'a', "QIC 24"},
        {'s', 'b', "QIC 120"}, {'s', 'c', "QIC 150"}, {'s', 'e', "QIC 250"}, {'s', 'd', "QIC 320"},
        {'s', 'z', "SCSI"}, {'h', 'a', "8mm HS"}, {'h', 'b', "4mm HS"}, {'x', 'a', "QIC 40"}, {'\0', 'b', ""},
    };
    for (const auto& m : media) {
        ConfigRecord r;
        r.media_family = m.family;
        r.media_model = m.model;
        EXPECT_EQ(shown(f_media_type, r), m.shown) << m.family << m.model;
    }
    ConfigRecord r;
    r.rotation_day = 0;   // Sunday: only ever read, never stepped to
    // The trailing blanks are part of the text: both rotation names fill nine characters.
    EXPECT_EQ(shown(f_rotation, r), "SUNDAY   ");
    r.rotation_day = rotation_daily;
    EXPECT_EQ(shown(f_rotation, r), "DAILY    ");
    // 'y' shows the same as 'a', and a byte that is none of the choices, 'q', shows as PROMPT.
    const struct { char byte; const char* shown; } overwrite[] = {
        {'p', "PROMPT"}, {'o', "OLDER "}, {'n', "NEVER "}, {'a', "ALWAYS"}, {'y', "ALWAYS"}, {'q', "PROMPT"},
    };
    for (const auto& o : overwrite) {
        r.overwrite = o.byte;
        EXPECT_EQ(shown(f_overwrite, r), o.shown) << o.byte;
    }
    r.verify_ecc = 'Y';   // only "y" is yes
    EXPECT_EQ(shown(f_verify_ecc, r), "NO ");
}

// By the formula in config_edits.h, 37 shares no factor with 255, so the 255 characters stay
// distinct, and the 1 added last keeps the result off 0, which would end the stored string early.
TEST(Passwords, ScramblingIsOneToOneNeverZeroAndUndone) {
    std::set<int> seen;
    for (int c = 1; c < 256; ++c) {
        const char stored = scramble_password_char(static_cast<char>(c));
        EXPECT_NE(stored, '\0');
        seen.insert(static_cast<unsigned char>(stored));
        // Compared as unsigned: where char is signed, characters from 128 would come back negative
        // and never equal c.
        EXPECT_EQ(static_cast<unsigned char>(unscramble_password_char(stored)), c);
    }
    EXPECT_EQ(seen.size(), 255u);
    char stored[password_size], plain[password_size];
    scramble_password("secret", stored, sizeof stored);
    EXPECT_EQ(std::strlen(stored), 6u);
    EXPECT_STRNE(stored, "secret");
    unscramble_password(stored, plain, sizeof plain);
    EXPECT_STREQ(plain, "secret");
    // Nine characters go in; eight are kept, and the last byte of the field stays for the
    // terminator.
    scramble_password("123456789", stored, sizeof stored);   // cut to the field
    EXPECT_EQ(std::strlen(stored), 8u);
}

}  // namespace
