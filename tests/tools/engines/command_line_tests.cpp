// The command file's lines and the engine command line.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engines/common/commands_file.h"
#include "engines/common/engine_args.h"

namespace {

// Turns calendar fields into a local-time stamp, so the expected values follow the machine's own
// zone. Months come in as 1 to 12 and years in full. The -1 lets mktime decide whether daylight
// saving applies on that date.
std::time_t local(int year, int month, int day, int hour, int minute) {
    std::tm tm = {};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

}  // namespace

TEST(CommandLines, PathsAndStampsReadBack) {
    struct Case {
        const char* line;
        const char* path;
        std::time_t stamp;  // 0: none
    };
    // The year field counts from 1900, so 101 is 2001 and 127 is 2027. On the 12-hour clock 12:05a
    // is five past midnight and 12:30p is half past noon. Braces inside a name belong to the path
    // unless a stamp ends the line.
    const Case cases[] = {
        {"\\DATA\\REPORT.TXT", "\\DATA\\REPORT.TXT", 0},
        {"\\README.TXT{03-07-89@12:05a}", "\\README.TXT", local(1989, 3, 7, 0, 5)},
        {"\\A.TXT{03-07-89@12:30p}", "\\A.TXT", local(1989, 3, 7, 12, 30)},
        {"\\A.TXT{12-31-101@11:59p}", "\\A.TXT", local(2001, 12, 31, 23, 59)},
        {"\\A.TXT{01-02-127@01:00a}", "\\A.TXT", local(2027, 1, 2, 1, 0)},
        {"\\B{1}.TXT", "\\B{1}.TXT", 0},
        {"\\B{1}.TXT{06-15-99@09:41a}", "\\B{1}.TXT", local(1999, 6, 15, 9, 41)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        CommandEntry e;
        std::string error;
        ASSERT_EQ(parse_command_line(c.line, &e, &error), 0) << error;
        EXPECT_EQ(e.path, c.path);
        EXPECT_EQ(e.has_stamp, c.stamp != 0);
        if (c.stamp) {
            EXPECT_EQ(e.stamp, c.stamp);
            // A stamp has no seconds, so it stands for its whole minute: 0 to 59 seconds later
            // matches, 60 later or 1 earlier does not.
            EXPECT_TRUE(e.stamp_matches(c.stamp + 59));
            EXPECT_FALSE(e.stamp_matches(c.stamp + 60));
            EXPECT_FALSE(e.stamp_matches(c.stamp - 1));
            // Written back, the stamp drops the 17 extra seconds and must equal the line's own
            // text. The last brace is searched for because \B{1}.TXT has an earlier one.
            EXPECT_EQ(command_stamp(c.stamp + 17), std::string(c.line).substr(std::string(c.line).rfind('{')));
        }
    }
    // Each line breaks one rule: empty, no leading backslash, month 13, 30 February, hour 13 with
    // an a, a suffix other than a or p, one-digit fields, and text between the stamp and a closing
    // brace.
    for (const char* bad : {"", "DATA\\X", "\\X{13-01-89@01:00a}", "\\X{02-30-89@01:00a}", "\\X{01-01-89@13:00a}",
                            "\\X{01-01-89@01:00x}", "\\X{1-1-89@1:00a}", "\\X{01-01-89@01:00a}junk}"}) {
        CommandEntry e;
        std::string error;
        EXPECT_EQ(parse_command_line(bad, &e, &error), 1) << bad;
        EXPECT_FALSE(error.empty());
    }
}

TEST(CommandLines, TheFileIsReadWithItsBadLinesNamed) {
    // The process id keeps test runs going on at the same time off each other's file.
    const std::string path = std::filesystem::temp_directory_path() / ("ovx-commands-" + std::to_string(getpid()));
    // The unnamed stream closes at the end of the statement, so the text is on disk before it is
    // read. It mixes CRLF and bare LF endings, a blank line and one bad line.
    std::ofstream(path, std::ios::binary) << "\\A.TXT\r\n\r\n\\B.TXT{03-07-89@12:05a}\r\nBAD\r\n\\C.TXT\n";
    std::vector<CommandEntry> entries;
    std::vector<std::string> bad;
    std::string error;
    // A bad line does not fail the read: the result is still 0 and the good lines around it are
    // kept.
    ASSERT_EQ(read_commands_file(path, &entries, &bad, &error), 0) << error;
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].path, "\\A.TXT");
    EXPECT_EQ(entries[1].line, 3);
    EXPECT_TRUE(entries[1].has_stamp);
    EXPECT_EQ(entries[2].path, "\\C.TXT");
    ASSERT_EQ(bad.size(), 1u);
    EXPECT_EQ(bad[0].rfind("line 4: ", 0), 0u);
    std::filesystem::remove(path);
    EXPECT_EQ(read_commands_file(path, &entries, &bad, &error), 1);
    EXPECT_NE(error.find("cannot read the command file"), std::string::npos);
}

TEST(EngineArgs, TheMenuProgramsCommandLines) {
    const EngineSyntax tape{{"/sc", "/ss", "/sm", "/sx", "/fc", "/fs", "/im", "/fx", "/a"}, true, true, false};
    // A switch listed with a trailing = takes a value: /rf=D:\Old gives the action /rf and the
    // value D:\Old, while /rf= alone is a usage error.
    const EngineSyntax disk{{"/ro", "/rf="}, true, true, true};
    const EngineSyntax util{{"/j", "/e", "/f", "/r", "/v"}, false, false, false};
    struct Case {
        const EngineSyntax* syntax;
        std::vector<const char*> argv;
        int result;
        const char* action;
        char drive;
        const char* commands;
        const char* value;
        const char* pattern;
    };
    // The second case passes everything as one argument, which must be split at its blanks, and
    // gives the switch and drive in the other case: /SS c: reads as /ss and C.
    const Case cases[] = {
        {&tape, {"//", "/ss", "C:", "/cC:\\OVX\\COMMANDS"}, 0, "/ss", 'C', "C:\\OVX\\COMMANDS", "", ""},
        {&tape, {"// /SS c: /cC:\\OVX\\COMMANDS"}, 0, "/ss", 'C', "C:\\OVX\\COMMANDS", "", ""},
        {&tape, {"//", "/fs", "D:"}, 0, "/fs", 'D', "", "", ""},
        {&tape, {"//", "/a"}, 0, "/a", 0, "", "", ""},
        {&disk, {"//", "/ro", "C:", "\\*.*"}, 0, "/ro", 'C', "", "", "\\*.*"},
        {&disk, {"//", "/rf=D:\\Old", "C:", "/cC:\\OVX\\COMMANDS"}, 0, "/rf", 'C', "C:\\OVX\\COMMANDS", "D:\\Old", ""},
        {&util, {"//", "/v", "--yes"}, 0, "/v", 0, "", "", ""},
        {&util, {"/x"}, engine_exit_usage, "", 0, "", "", ""},
        {&util, {"/v", "/e"}, engine_exit_usage, "", 0, "", "", ""},
        {&util, {"/v", "C:"}, engine_exit_usage, "", 0, "", "", ""},
        {&disk, {"/rf=", "C:"}, engine_exit_usage, "", 0, "", "", ""},
        {&tape, {"/ss", "C:", "D:"}, engine_exit_usage, "", 0, "", "", ""},
        {&tape, {"/ss", "stray"}, engine_exit_usage, "", 0, "", "", ""},
    };
    for (const Case& c : cases) {
        std::vector<char*> argv{const_cast<char*>("ENGINE")};
        for (const char* a : c.argv) argv.push_back(const_cast<char*>(a));
        SCOPED_TRACE(c.argv[0]);
        EngineArgs args;
        std::string error;
        ASSERT_EQ(parse_engine_args(static_cast<int>(argv.size()), argv.data(), *c.syntax, &args, &error), c.result) << error;
        // After a usage error only the message is checked, as the parsed fields mean nothing then.
        if (c.result != 0) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(args.action, c.action);
        EXPECT_EQ(args.drive, c.drive);
        EXPECT_EQ(args.commands, c.commands);
        EXPECT_EQ(args.value, c.value);
        EXPECT_EQ(args.pattern, c.pattern);
    }
}
