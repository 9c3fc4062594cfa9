// The parts of the criteria module that need no catalog: hashing, name fields,
// starnames, rule value texts and typed periods.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>
#include <string>

#include "catalog/dir_numbers.h"
#include "catalog/name_field.h"
#include "rules/rule_values.h"
#include "rules/starname.h"

namespace {

TEST(PathHash, KnownValuesAndRange) {
    EXPECT_EQ(path_hash("\\"), 92);
    EXPECT_EQ(path_hash(""), 0);
    // "\A": 2*92 + 65.
    EXPECT_EQ(path_hash("\\A"), 249);
    // Long paths wrap the accumulator; bytes above 0x7F count as negative.
    std::string deep;
    for (int i = 0; i < 20; ++i) deep += "\\DIRECTORY";
    EXPECT_LT(path_hash(deep.c_str()), 65521);
    EXPECT_LT(path_hash("\xFF\xFF\xFF"), 65521);
    // -1 turns into the sign bit alone: the remainder of -2147483648, in 16 bits.
    EXPECT_EQ(path_hash("\xFF"), 65536 - 2147483648 % 65521);
    EXPECT_EQ(path_hash("\xFF\x01"), 1);  // doubled, the sign bit wraps away
    EXPECT_NE(path_hash("\\AB"), path_hash("\\BA"));
}

TEST(PathHash, ProbeSequence) {
    int k = 0;
    EXPECT_EQ(next_probe(100, &k), 200);
    EXPECT_EQ(next_probe(40000, &k), (80000 & 0xFFFF) % 65521);
    EXPECT_EQ(next_probe(32768, &k), 0);  // doubled to 65536, kept to 16 bits
    EXPECT_EQ(k, 0);
    // After 0 the sequence restarts at 3, 5, 7 ...
    EXPECT_EQ(next_probe(0, &k), 3);
    EXPECT_EQ(next_probe(0, &k), 5);
    EXPECT_EQ(next_probe(0, &k), 7);
    EXPECT_EQ(k, 3);
    // Values at or above the modulus after doubling wrap below it.
    EXPECT_EQ(next_probe(65530, &k), (131060 & 0xFFFF) % 65521);
}

// The limit of an Archive History rests on these: a registration that finds
// no free number before the sequence ends has met every number taken.
TEST(PathHash, EverySequenceMeetsEveryNumberBeforeItEnds) {
    int longest = 0;
    for (int start = 1; start < dir_number_count; ++start) {
        int k = 0, steps = 0;
        for (std::uint16_t h = static_cast<std::uint16_t>(start); h != 0 && steps <= 19; ++steps)
            h = next_probe(h, &k);
        longest = std::max(longest, steps);
        ASSERT_EQ(k, 0) << start;
    }
    EXPECT_EQ(longest, 19);  // then every sequence goes on as the one from 0

    std::vector<bool> met(dir_number_count, false);
    int count = 0, k = 0;
    std::uint16_t h = 0;
    for (;;) {
        ASSERT_LT(h, dir_number_count);
        if (!met[h]) {
            met[h] = true;
            ++count;
        }
        if (probe_ended(h, k)) break;
        h = next_probe(h, &k);
    }
    EXPECT_EQ(count, dir_number_count);
    EXPECT_EQ(k, 32759);  // one more restart would give 65521
    EXPECT_FALSE(probe_ended(0, 32758));
    EXPECT_FALSE(probe_ended(65519, 32759));
}

TEST(NameField, CopiesTwelveAndPadsWithZeros) {
    struct Case {
        const char* name;
        const char* stored;
        int length;
    } cases[] = {
        {"OVX", "OVX", 3},
        {"", "", 0},
        {"DIRSTAMP.SYS", "DIRSTAMP.SYS", 12},   // fills the field, no terminator
        {"LONGERNAME.TXT", "LONGERNAME.T", 12},  // cut to 12
    };
    for (const Case& c : cases) {
        unsigned char field[name_field_size + 2];
        std::memset(field, 0xAA, sizeof field);
        to_name_field(c.name, field);
        EXPECT_EQ(std::memcmp(field, c.stored, static_cast<size_t>(c.length)), 0) << c.name;
        for (int i = c.length; i < name_field_size; ++i) EXPECT_EQ(field[i], 0) << c.name << i;
        EXPECT_EQ(field[name_field_size], 0xAA) << "written past the field: " << c.name;

        char text[name_field_size + 1];
        EXPECT_STREQ(from_name_field(field, text), c.stored);
        EXPECT_STREQ(from_name_field(field), c.stored);  // the shared buffer
    }
}

TEST(StarnameMatch, Examples) {
    struct Case {
        const char* starname;
        const char* name;
        bool matches;
    } cases[] = {
        {"*.*", "README", true},
        {"*.*", "X.BAK", true},
        {"READ*", "README", true},
        {"AB.TXT", "ab.txt", true},
        {"ab.txt", "AB.TXT", true},
        {"ABC.*", "ABC", true},
        {"ABC.*", "ABC.DEF", true},
        {"ABC.*", "ABD", false},
        {"AB*C", "ABXC", true},
        {"AB*C", "AB", true},
        {"AB*C", "ABX", false},
        {"*.BAK", "X.BAK", true},
        {"*.BAK", "X.BAT", false},
        {"*.BAK", "XBAK", false},
        {"*.BAK", "X.BAKK", false},
        {"TMP*", "TMP", true},
        {"TMP*", "TMPFILE.$$$", true},
        {"TMP*", "XTMP", false},
        {"A?C.TXT", "ABC.TXT", true},
        {"A?C.TXT", "AC.TXT", false},
        {"NET$B*.SYS", "NET$BIND.SYS", true},
        {"NET$B*.SYS", "NET$BVAL.SYS", true},
        {"NET$B*.SYS", "NET$OBJ.SYS", false},
        {"*.RVK", "ASDB.RVK", true},
        {"COMMANDS", "COMMANDS", true},
        {"COMMANDS", "COMMAND", false},
        {"COMMAND", "COMMANDS", false},
        {"", "", true},
        {"X", "", false},  // no name left: what is left of the starname decides
        {"*", "", true},
        {"*.*", "", true},
        {"", "X", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(starname_match(c.starname, c.name) == 0, c.matches) << c.starname << " ~ " << c.name;
}

TEST(StarnameMatch, PathsAndTheDirectoryGroup) {
    struct Case {
        const char* starname;
        const char* name;
        bool matches;
    } cases[] = {
        {"\\A\\*", "\\A\\B\\C", true},       // a final star takes the rest, levels included
        {"\\A\\*.C", "\\A\\X.C", true},
        {"\\A\\*.C", "\\A\\B\\X.C", false},  // a star stops at a backslash
        {"\\A\\*\\X.C", "\\A\\B\\X.C", true},
        {"\\A\\*\\X.C", "\\A\\B\\C\\D\\X.C", true},
        {"\\A\\*\\X.C", "\\A\\X.C", true},    // the group may stand for no level
        {"\\A\\*\\X.C", "\\A\\B\\Y.C", false},
        {"\\A\\*\\X.C", "\\Q\\B\\X.C", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(starname_match(c.starname, c.name) == 0, c.matches) << c.starname << " ~ " << c.name;
}

TEST(StarnameMatch, MismatchKinds) {
    EXPECT_EQ(starname_match("AB", "ABC"), -1);  // the name is longer than the starname covers
    EXPECT_EQ(starname_match("ABC", "AB"), 1);
    EXPECT_NE(starname_match("A*B", "AXC"), 0);
}

TEST(StarnameMatch, ManyStarsStayFast) {
    // Every star retries the rest of the name; failed rests are not tried twice.
    std::string name(119, 'A');
    name += 'C';
    EXPECT_NE(starname_match("*A*A*A*A*A*A*B", name.c_str()), 0);
    EXPECT_EQ(starname_match("*A*A*A*A*A*A*C", name.c_str()), 0);
}

std::string value_text(std::int32_t value) {
    char column[rule_text_width + 1];
    std::memset(column, ' ', rule_text_width);
    column[rule_text_width] = '\0';
    rule_value_text(value, column);
    return column;
}

TEST(RuleValueText, FixedValuesAndPeriods) {
    struct Case {
        std::int32_t value;
        const char* text;
    } cases[] = {
        {rule_always, "  Always  "},
        {rule_never, "   Never  "},
        {rule_on_demand, "On Demand "},
        {rule_on_change, "On Change "},
        {86400, "After 1d  "},
        {-604800, "Every 1w  "},
        {36 * 3600, "After36h  "},
        {1001 * 3600, "After41d  "},
        {3628800, "After 6w  "},       // 42 days
        {7257600, "After12w  "},       // 84 days
        {23 * 3600, "After23h  "},
        {999 * 3600 + 1, "Afte999h  "},
        {1000 * 86400, "Afte142w  "},  // 1000 days: weeks
        {999 * 86400, "Afte999d  "},
        {1800, "After 0w  "},          // under an hour
        {rule_unused, "Aft3550w  "},   // long numbers run back over the word
        {-2147483647 - 1, "Eve3550w  "},
    };
    for (const Case& c : cases) EXPECT_EQ(value_text(c.value), c.text) << c.value;
}

TEST(ParsePeriod, Examples) {
    struct Case {
        const char* text;
        std::int32_t seconds;
    } cases[] = {
        {"3", 1814400},
        {"36h", 129600},
        {"36H", 129600},
        {"2 d", 172800},
        {"2D", 172800},
        {"0", 0},
        {"", period_refused},
        {" 5h", period_refused},   // no leading blanks are skipped
        {"h", period_refused},
        {"-3d", period_refused},
        {"1w", 604800},
        {"1x", 604800},   // any other letter is weeks
        {"99999999999w", period_refused},
        {"5000w", period_refused},   // past the longest period: refused, never clamped into Never
        {"596523h", 596523 * 3600},
        {"596524h", period_refused},
        {"3550w", 3550 * 604800},
        {"3551w", period_refused},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_period(c.text), c.seconds) << '"' << c.text << '"';
}

}  // namespace
