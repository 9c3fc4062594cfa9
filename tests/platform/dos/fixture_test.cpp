// The drive description: what it accepts, what it refuses, and the entry it gives.
#include <filesystem>

#include "dos_fixture.h"
#include "platform/dos/dos_time.h"

using FixtureTest = DosTest;

// Feeds drive descriptions to fixture_parse and checks the exact error or the parsed fields, then
// lays one out and uses its entry as the drive table. A refused statement is reported with its
// line, and blank lines count towards the number. The rule that server and volume go together
// concerns the whole description, so its message has no line.
TEST_F(FixtureTest, BadStatementsNameTheirLine) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"label\n", "line 1: expected label NAME"},
        {"label ABCDEFGHIJKL\n", "line 1: a label has at most 11 characters"},
        {"label A,B\n", "line 1: label must not hold , ; or ="},
        {"drive 7\n", "line 1: expected drive LETTER"},
        {"\nfile\n", "line 2: expected a path below the root"},
        {"file ../up.txt\n", "line 1: expected a path below the root"},
        {"file /etc/passwd\n", "line 1: expected a path below the root"},
        {"file a.txt size=-1\n", "line 1: bad size=-1 for file"},
        {"file a.txt date=1979-12-31\n", "line 1: bad date=1979-12-31 for file"},
        {"file a.txt date=1990-13-01\n", "line 1: bad date=1990-13-01 for file"},
        {"file a.txt time=24:00\n", "line 1: bad time=24:00 for file"},
        {"file a.txt attr=X\n", "line 1: bad attr=X for file"},
        {"dir d size=3\n", "line 1: bad size=3 for dir"},
        {"phantom p text=x\n", "line 1: bad text=x for phantom"},
        {"file a.txt big\n", "line 1: \"big\" is not key=value"},
        {"file \"open quote\n", "line 1: unterminated quote"},
        {"copy a b\n", "line 1: unknown statement \"copy\""},
        {"server S1\n", "server and volume go together"},
    };
    for (const Case& k : cases) {
        // A new fixture for every case, so nothing from an earlier text carries over.
        DriveFixture f;
        std::string error;
        EXPECT_EQ(fixture_parse(k.text, &f, &error), 1) << k.text;
        EXPECT_EQ(error, k.error) << k.text;
    }
}

TEST_F(FixtureTest, DescriptionsReadAsWritten) {
    DriveFixture f;
    std::string error;
    ASSERT_EQ(fixture_parse(R"(# a server volume
drive f
server SERVER1
volume SYS
file "USERS/JOE/My Notes.txt" text="a\tb\n\"q\"" size=2K date=2010-05-06 time=07:08:09 attr=rs   # trailing
phantom users\joe\OLD.DAT time=23:59
dir  USERS//JOE/ attr=H
)",
                            &f, &error),
              0)
        << error;
    EXPECT_EQ(f.letter, 'F');
    ASSERT_EQ(f.entries.size(), 3u);
    // Quotes keep the blanks in the name, and the # after the statement starts a comment.
    EXPECT_EQ(f.entries[0].path, "USERS/JOE/My Notes.txt");
    EXPECT_EQ(f.entries[0].text, "a\tb\n\"q\"");
    // 2K is 2 times 1024. The size given counts, not the seven characters of the text, and the
    // laid-out file has this length too.
    EXPECT_EQ(f.entries[0].size, 2048u);
    // Second 9 becomes 4, as the field counts two-second steps and drops the odd second.
    EXPECT_EQ(f.entries[0].packed, packed_date_time(2010, 5, 6, 7, 8, 4));
    EXPECT_EQ(f.entries[0].attributes, DA_READONLY | DA_SYSTEM);
    // Backslashes become slashes, while the case of the letters stays as written.
    EXPECT_EQ(f.entries[1].path, "users/joe/OLD.DAT");
    // No date was given, so the first day of 1990 is used; the 31 in the seconds field marks a
    // phantom.
    EXPECT_EQ(f.entries[1].packed, packed_date_time(1990, 1, 1, 23, 59, 31));
    EXPECT_EQ(f.entries[1].attributes, DA_ARCHIVE);
    // The doubled slash and the one at the end are dropped.
    EXPECT_EQ(f.entries[2].path, "USERS/JOE");
    EXPECT_EQ(f.entries[2].attributes, DA_HIDDEN);

    std::string entry;
    // Writes the parsed drive to the host and returns the OVX_DRIVES entry for it, which
    // use_drives then has to accept.
    ASSERT_EQ(fixture_lay_out(f, host("f"), &entry, &error), 0) << error;
    EXPECT_EQ(entry, "F=" + std::filesystem::canonical(host("f")).string() + ",server=SERVER1,volume=SYS");
    use_drives(entry);
    EXPECT_TRUE(dos_is_server_drive('F'));
    EXPECT_EQ(std::filesystem::file_size(host("f/USERS/JOE/My Notes.txt")), 2048u);
    // Laying out again over the same directory (read-only files included) works.
    ASSERT_EQ(fixture_lay_out(f, host("f"), &entry, &error), 0) << error;
}
