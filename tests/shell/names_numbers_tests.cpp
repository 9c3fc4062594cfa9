// The padded name form and the fixed-width number texts.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "shell/names.h"
#include "shell/numbers.h"

namespace {

// Checks the fixed-width texts built for names and numbers. Each test runs a table of cases
// through one function with a local buffer and compares the text or count that comes back, adding
// the input to the failure message so that the failing row can be told. Names are padded and then
// made plain again from the same buffer, while the three number formatters share one case type.
struct PaddedCase {
    const char* name;
    const char* padded;  // all 12 bytes
    // What padded_name returns: the end of the last character placed, not the length of the name.
    // A.B gives 10, for eight base columns, the dot and one letter.
    int count;
};

TEST(PaddedName, FillsBaseAndExtensionFieldsAndPlainNameUndoesIt)
{
    const PaddedCase cases[] = {
        {"README", "README      ", 6},
        {"A.B", "A       .B  ", 10},
        {"COMMAND.COM", "COMMAND .COM", 12},
        {"ABCDEFGH.TXT", "ABCDEFGH.TXT", 12},
        {"X.", "X       .   ", 9},
        {"", "            ", 0},
    };
    for (const auto& c : cases) {
        // The thirteenth byte stays zero, so plain_name gets a terminated text.
        char padded[padded_name_size + 1] = {};
        EXPECT_EQ(padded_name(c.name, padded), c.count) << c.name;
        EXPECT_EQ(std::string(padded, padded_name_size), c.padded) << c.name;
        char plain[padded_name_size + 1];
        EXPECT_EQ(plain_name(padded, plain), static_cast<int>(std::string(c.name).size())) << c.name;
        EXPECT_STREQ(plain, c.name);
    }
}

TEST(PaddedName, NeverWritesPastTwelveBytes)
{
    char buffer[padded_name_size + 4];
    // Marks the bytes after the field so that a write beyond it shows.
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(padded_name("VERYLONGNAMEINDEED.EXTENSION", buffer), padded_name_size);
    EXPECT_EQ(std::string(buffer, padded_name_size), "VERYLONG.EXT");
    EXPECT_EQ(std::string(buffer + padded_name_size, 4), "####");
}

struct NumberCase {
    std::int64_t value;
    int width;
    const char* text;
};

TEST(FormatNumber, GroupsAlignsDropsTheLeftmostCommaOrOverflows)
{
    // Just one comma is ever dropped: 1,234,567 becomes 1234,567 in 8 columns, but in 7 it turns
    // to stars although the bare digits would fit.
    const NumberCase cases[] = {
        {1234567, 10, " 1,234,567"},
        {1234567, 9, "1,234,567"},
        {1234567, 8, "1234,567"},
        {1234567, 7, "*******"},
        {-1234, 6, "-1,234"},
        {-1234, 5, "-1234"},
        {-1234, 4, "****"},
        {0, 3, "  0"},
        {999, 3, "999"},
        {1000, 4, "1000"},
        {1000, 3, "***"},
        {-5, 1, "*"},
        {2147483647, 14, " 2,147,483,647"},
        {INT64_MIN, 26, "-9,223,372,036,854,775,808"},
        {42, 0, ""},
    };
    for (const auto& c : cases) {
        char text[40];
        std::memset(text, '#', sizeof text);
        EXPECT_STREQ(format_number(c.value, text, c.width), c.text) << c.value << " in " << c.width;
    }
}

TEST(ScaledSize, KeepsTheColumnWidthWhateverTheSize)
{
    // Scaling divides by 1024 and cuts the fraction: 10000000 / 1024 is 9765.6, shown as 9765K.
    const NumberCase cases[] = {
        {0, 7, "      0"},
        {9999999, 7, "9999999"},
        {10000000, 7, "  9765K"},
        {std::int64_t{5} << 40, 7, "  5120G"},
        {std::int64_t{123456789012}, 7, "117737M"},
        {INT64_MAX, 2, "7E"},
        {INT64_MAX, 1, "*"},
    };
    for (const auto& c : cases) {
        char text[16];
        EXPECT_STREQ(scaled_size(c.value, text, c.width), c.text) << c.value;
    }
}

TEST(GroupedSize, GroupsWhenItFitsAndScalesOtherwise)
{
    const NumberCase cases[] = {
        {1234567, 11, "  1,234,567"},
        {std::int64_t{4294967295}, 11, " 4294967295"},  // 4,294,967,295 needs 13: plain
        {std::int64_t{4} << 40, 9, " 4194304M"},       // a 4 TB drive in 9 columns
        {999999999, 9, "999999999"},
    };
    for (const auto& c : cases) {
        char text[16];
        EXPECT_STREQ(grouped_size(c.value, text, c.width), c.text) << c.value;
    }
}

}  // namespace
