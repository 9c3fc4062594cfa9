// The numbered vocabulary and the composition of a message line.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "shell/messages.h"

namespace {

// Runs the formatter on a buffer with room for message_line_max characters and the terminator, so
// the text that comes back is already cut to one message line.
std::string fill(const char* format, std::initializer_list<MessageArg> args) {
    char out[message_line_max + 1];
    fill_message_text(out, sizeof out, format, args);
    return out;
}

TEST(MessageTable, EveryNumberHasItsTextsAndSeverity) {
    struct Case {
        int number;
        const char* text;
        const char* second;
        int severity;
    } cases[] = {
        {771, "Out of memory!", "  CRITERIA $Revision:   1.17  $", severity_fatal},
        {805, "No Archive History on drive %c. ", "Use ZEVEZERI to recover!", severity_notice},
        {810, "Corrupt Archive History!", "Use ZEVEZERI to recover!", severity_fatal},
        {811, "Internal error;", nullptr, severity_fatal},
        {813, "Previous processing error.  ", "Use ZEVEZERI to recover!", severity_fatal},
        {814, "Use Utility/Configure menu to delete & reinstall network drive.", nullptr, severity_notice},
        {819, "Archive History is full!", "65521 directories is the most it holds.", severity_fatal},
        {903, "%s", "is not a valid starname.", severity_notice},
        {925, "Cannot open output file", "PRN", severity_notice},
        {945, "You cannot change the archive media type.", nullptr, severity_notice},
        // check_isam's fallback: 2000 + the kit's error number.
        {2000 + 153, "Unexpected internal error. ", "Use ZEVEZERI to recover!", severity_fatal},
    };
    // The number goes into each failure text because all rows share these checks. The null check
    // has to end the test, since the lines after it read through m.
    for (const Case& c : cases) {
        const NumberedMessage* m = find_message(c.number);
        ASSERT_NE(m, nullptr) << c.number;
        EXPECT_STREQ(m->text, c.text) << c.number;
        if (c.second) EXPECT_STREQ(m->second, c.second) << c.number;
        else EXPECT_EQ(m->second, nullptr) << c.number;
        EXPECT_EQ(m->severity, c.severity) << c.number;
    }
    // Gaps must give null instead of a neighbour's entry: 946 follows the known 945, and 1999 lies
    // just below the 2000 that is added to the kit's error numbers.
    for (int unknown : {0, 528, 915, 946, 1999}) EXPECT_EQ(find_message(unknown), nullptr) << unknown;
}

TEST(MessageText, ConversionsTakeTheCallersValuesInOrder) {
    EXPECT_EQ(fill("No Archive History on drive %c. ", {'D'}), "No Archive History on drive D. ");
    EXPECT_EQ(fill("Format error in line %i of file", {12}), "Format error in line 12 of file");
    // The width pads on the left: 4096 fills eight columns with four blanks before it, and the
    // blank in the format makes five.
    EXPECT_EQ(fill("%i blocks of 512 bytes, %8u bytes largest in RAM heap.", {3, 4096u}),
              "3 blocks of 512 bytes,     4096 bytes largest in RAM heap.");
    EXPECT_EQ(fill("%s", {"C:\\DATA\\X.TXT"}), "C:\\DATA\\X.TXT");
    EXPECT_EQ(fill("%d tapes from active rotation!", {-2}), "-2 tapes from active rotation!");
    // A missing value gives nothing; a stray percent stays as it is.
    EXPECT_EQ(fill("on drive %c.", {}), "on drive .");
    // A percent before a blank or an unknown letter is copied along with what follows it, while a
    // doubled percent gives one.
    EXPECT_EQ(fill("100% sure %q", {}), "100% sure %q");
    EXPECT_EQ(fill("50%%", {}), "50%");
    // A text where a number is asked shows the text; a null text shows nothing.
    EXPECT_EQ(fill("[%d]", {"x"}), "[x]");
    // The cast makes this a text argument that is null, which is a different case from the missing
    // argument above.
    EXPECT_EQ(fill("[%s]", {static_cast<const char*>(nullptr)}), "[]");
}

TEST(MessageText, NeverWritesPastTheBuffer) {
    char out[8];
    std::memset(out, 'Z', sizeof out);
    // The size passed is 6 although the array has 8 bytes: five characters and the terminator fill
    // out[0] to out[5], so out[6] must still hold its Z.
    int n = fill_message_text(out, 6, "Cannot goto %s", {"\\A\\VERY\\LONG\\PATH"});
    EXPECT_EQ(n, 5);
    EXPECT_STREQ(out, "Canno");
    EXPECT_EQ(out[6], 'Z');
    // A width of 999 is far more than the buffer holds, so padding must obey the limit as well as
    // copied text.
    std::string wide = fill("%999d|", {7});
    EXPECT_LE(wide.size(), static_cast<size_t>(message_line_max));
}

TEST(ComposeMessage, NumberTextAndSecondText) {
    char out[200];
    compose_message(out, sizeof out, 810, "Corrupt Archive History!", "Use ZEVEZERI to recover!");
    EXPECT_STREQ(out, "   810: Corrupt Archive History! Use ZEVEZERI to recover!");
    compose_message(out, sizeof out, 914, "Aborted", nullptr);
    // The blank after the first text is written even when no second text follows.
    EXPECT_STREQ(out, "   914: Aborted ");
    // The line is cut to 119 characters, and to the caller's buffer.
    std::string long_text(300, 'x');
    // The number, colon and blanks take 8 characters, which leaves 111 of the 300 x's and nothing
    // of the second text.
    EXPECT_EQ(compose_message(out, sizeof out, 903, long_text.c_str(), "is not a valid starname."),
              message_line_max);
    EXPECT_EQ(std::strlen(out), static_cast<size_t>(message_line_max));
    // Ten bytes hold nine characters and the terminator: the 8 before the text, then one letter of
    // it. The result counts the characters without the terminator.
    EXPECT_EQ(compose_message(out, 10, 903, "abc", "def"), 9);
    EXPECT_STREQ(out, "   903: a");
}

}  // namespace
