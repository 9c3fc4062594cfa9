// The tag list reader on its own: lines split into their nine fields, the
// checks that keep a list from naming files outside the drive or names no
// drive can hold, lines it must pass over whole, and dates read back.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "tagging/tag_list_line.h"

namespace {

// The results of reading a whole list: 1 for a good line, -1 for a bad one.
std::vector<int> read_all(const std::string& text)
{
    std::FILE* in = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    std::vector<int> results;
    TagListReader reader(in);
    TagListLine line;
    for (int r; (r = reader.next(&line)) != 0;) results.push_back(r);
    std::fclose(in);
    return results;
}

std::time_t local(int year, int month, int day, int hour, int minute)
{
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

TEST(TagListLine, TheLinesTheWriterWritesReadBack)
{
    const std::string dos = "\"\\WORK\",\"A.TXT\",\"\",\"100\",\">\",\" 3-01-95 10:00a\",\"\",\"\",\"\"";
    TagListLine line;
    ASSERT_EQ(split_tag_list_line(dos.data(), dos.size(), &line), 0);
    EXPECT_TRUE(check_tag_list_line(&line));
    EXPECT_EQ(line.filled, 5);
    EXPECT_STREQ(line.directory(), "\\WORK");
    EXPECT_STREQ(line.name(), "A.TXT");
    EXPECT_EQ(line.mark(), '>');
    EXPECT_EQ(tag_list_size(line), 100u);

    // A file of 5 GB: the size has as many digits as it needs.
    const std::string big = "\"\\\",\"HUGE.DAT\",\"\",\"5368709120\",\">\",\" 1-05-95 10:00a\",\"\",\"\",\"\"";
    ASSERT_EQ(split_tag_list_line(big.data(), big.size(), &line), 0);
    EXPECT_TRUE(check_tag_list_line(&line));
    EXPECT_EQ(tag_list_size(line), 5368709120u);

    const std::string netware = "\"\\USERS\",\"B.DOC\",\"JOE\",\"12\",\"~\",\" 3-01-95 10:00a\",\" 3-02-95\",\" 3-03-95\","
                                "\"Joe Bloggs, Room 12\"";
    ASSERT_EQ(split_tag_list_line(netware.data(), netware.size(), &line), 0);
    EXPECT_TRUE(check_tag_list_line(&line));
    EXPECT_EQ(line.filled, 9);
    EXPECT_STREQ(line.field[8], "Joe Bloggs, Room 12");
}

// Lines that must tag nothing: message 909 for them, and nothing else.
TEST(TagListLine, MalformedOrUnsafeLinesAreRefused)
{
    struct Case {
        const char* why;
        std::string text;
    };
    const std::string rest = ",\"\",\"1\",\">\",\" 3-01-95 10:00a\",\"\",\"\",\"\"";
    const std::vector<Case> cases = {
        {"a mark that is none of = ~ >", "\"\\WORK\",\"A.TXT\",\"\",\"1\",\"*\",\" 3-01-95 10:00a\",\"\",\"\",\"\""},
        {"fewer than four fields filled", "\"\\WORK\",\"A.TXT\",\"\",\"\",\">\",\"\",\"\",\"\",\"\""},
        {"eight fields", "\"\\WORK\",\"A.TXT\",\"\",\"1\",\">\",\" 3-01-95 10:00a\",\"\",\"\""},
        {"no closing quote", "\"\\WORK\",\"A.TXT\",\"\",\"1\",\">\",\" 3-01-95 10:00a\",\"\",\"\",\""},
        {"text after the last field", "\"\\WORK\",\"A.TXT\",\"\",\"1\",\">\",\" 3-01-95 10:00a\",\"\",\"\",\"\"x"},
        {"a blank between fields", "\"\\WORK\", \"A.TXT\",\"\",\"1\",\">\",\" 3-01-95 10:00a\",\"\",\"\",\"\""},
        {"a directory longer than 127", "\"\\" + std::string(127, 'A') + "\",\"A.TXT\"" + rest},
        {"a name longer than 13", "\"\\WORK\",\"ABCDEFGHIJKLMN\"" + rest},
        {"a size of 21 digits", "\"\\WORK\",\"A.TXT\",\"\",\"" + std::string(21, '9') +
                                    "\",\">\",\" 3-01-95 10:00a\",\"\",\"\",\"\""},
        {"a size that is no number", "\"\\WORK\",\"A.TXT\",\"\",\"-1\",\">\",\" 3-01-95 10:00a\",\"\",\"\",\"\""},
        {"a parent directory", "\"\\WORK\\..\",\"CONFIG.SYS\"" + rest},
        {"a parent directory in the name", "\"\\WORK\",\"..\\CONFIG.SYS\"" + rest},
        {"a drive letter", "\"C:\\WORK\",\"A.TXT\"" + rest},
        {"a relative directory", "\"WORK\",\"A.TXT\"" + rest},
        {"an empty name in the path", "\"\\WORK\\\\SUB\",\"A.TXT\"" + rest},
        {"a trailing backslash", "\"\\WORK\\\",\"A.TXT\"" + rest},
        {"a wildcard name", "\"\\WORK\",\"*.TXT\"" + rest},
        {"a name that is not 8.3", "\"\\WORK\",\"LONGNAME1.TXT\"" + rest},
        {"a directory name that is not 8.3", "\"\\WORK.TOOLONG\",\"A.TXT\"" + rest},
        {"a NUL in a field", std::string("\"\\WORK\",\"A\0B.TXT\"", 16) + rest},
    };
    for (const Case& c : cases) {
        TagListLine line;
        const bool ok = split_tag_list_line(c.text.data(), c.text.size(), &line) == 0 && check_tag_list_line(&line);
        EXPECT_FALSE(ok) << c.why;
    }
}

TEST(TagListLine, NamesAndDirectoriesAreTakenInUpperCase)
{
    const std::string text = "\"\\work\\sub\",\"a.txt\",\"\",\"1\",\">\",\" 3-01-95 10:00a\",\"\",\"\",\"\"";
    TagListLine line;
    ASSERT_EQ(split_tag_list_line(text.data(), text.size(), &line), 0);
    ASSERT_TRUE(check_tag_list_line(&line));
    EXPECT_STREQ(line.directory(), "\\WORK\\SUB");
    EXPECT_STREQ(line.name(), "A.TXT");
}

TEST(TagListReader, EachBadLineIsOneErrorAndReadingGoesOn)
{
    const std::string good = "\"\\WORK\",\"A.TXT\",\"\",\"1\",\">\",\" 3-01-95 10:00a\",\"\",\"\",\"\"";
    // CR LF and LF line ends, a last line without one, blank lines passed over.
    EXPECT_EQ(read_all(good + "\r\n" + good + "\n\r\n" + good), (std::vector<int>{1, 1, 1}));
    // A line of 100,000 characters is one bad line; the next one reads.
    EXPECT_EQ(read_all(std::string(100000, '"') + "\r\n" + good + "\r\n"), (std::vector<int>{-1, 1}));
    // Binary bytes: bad lines, never more than the file has.
    std::string binary;
    for (int i = 0; i < 600; ++i) binary += static_cast<char>((i * 37) & 0xFF);
    const std::vector<int> results = read_all(binary);
    ASSERT_FALSE(results.empty());
    for (int r : results) EXPECT_EQ(r, -1);
    EXPECT_TRUE(read_all("").empty());
}

TEST(TagListReader, LineNumbersCountEveryLine)
{
    const std::string good = "\"\\WORK\",\"A.TXT\",\"\",\"1\",\">\",\" 3-01-95 10:00a\",\"\",\"\",\"\"\r\n";
    const std::string text = good + "\r\n" + "junk\r\n" + good;
    std::FILE* in = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    TagListReader reader(in);
    TagListLine line;
    EXPECT_EQ(reader.next(&line), 1);
    EXPECT_EQ(reader.next(&line), -1);
    EXPECT_EQ(reader.line_number(), 3);
    EXPECT_EQ(reader.next(&line), 1);
    EXPECT_EQ(reader.next(&line), 0);
    std::fclose(in);
}

TEST(ParseDateText, TheDisplayFormReadsBackInLocalTime)
{
    struct Case {
        const char* text;
        std::time_t expected;
    };
    const Case cases[] = {
        {" 3-05-88  9:07a", local(1988, 3, 5, 9, 7)},
        {"12-31-99 11:59p", local(1999, 12, 31, 23, 59)},
        {" 1-01-80 12:00a", local(1980, 1, 1, 0, 0)},
        {" 6-15-95 12:30p", local(1995, 6, 15, 12, 30)},
        // Two-digit years 00-79 are this century: a list of 2026 reads as 2026.
        {" 4-02-26  8:15a", local(2026, 4, 2, 8, 15)},
        {" 1-01-00 12:00a", local(2000, 1, 1, 0, 0)},
        {" 7-04-2031 10:00a", local(2031, 7, 4, 10, 0)},
        // Without the time, midnight.
        {" 3-05-95", local(1995, 3, 5, 0, 0)},
        // Fields held to their ranges: month 13 is December, day 40 the 30th.
        {"13-40-95 10:00a", local(1995, 12, 30, 10, 0)},
        // 1:30p is 13:30; a 24-hour 15:00 with "p" stays 15:00.
        {" 3-05-95  1:30p", local(1995, 3, 5, 13, 30)},
        {" 3-05-95 15:00p", local(1995, 3, 5, 15, 0)},
        {"", 0},
        {"3-5-9", 0},
        {" 3/05/95 10:00a", 0},
        {" 3-05-95 10.00a", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_date_text(c.text), c.expected) << "\"" << c.text << "\"";
}

TEST(ParseDateText, NumbersOfAnyLengthAreHeld)
{
    const std::string digits(5000, '9');
    const std::string text = digits + "-" + digits + "-" + digits + " " + digits + ":" + digits + "p";
    EXPECT_GT(parse_date_text(text.c_str()), 0);
}

}  // namespace
