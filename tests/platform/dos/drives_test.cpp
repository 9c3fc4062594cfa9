// The drive table from OVX_DRIVES and the start directory.
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "dos_fixture.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/dos_path.h"

using DrivesTest = DosTest;

// Checks how dos_set_drives turns an OVX_DRIVES string into the drive table, and how dos_init
// picks the start directory from that table and the host's working directory. Host directories are
// made under scratch first, because an entry whose directory is missing is refused. The table, the
// working directory and the environment belong to the whole process, so the test that moves about
// puts the working directory back at its end.
TEST_F(DrivesTest, EntriesGiveRootsLabelsAndServerVolumes) {
    std::filesystem::create_directories(host("c"));
    std::filesystem::create_directories(host("f"));
    use_drives("f=" + host("f") + ",server=server1,volume=SYS ; C=" + host("c") + ",label=DataDisk;");
    ASSERT_EQ(dos_drive_count(), 2);
    EXPECT_EQ(dos_drive_at(0)->letter, 'C');  // letter order
    const DosDrive* c = dos_drive('c');
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->label, "DATADISK");
    EXPECT_FALSE(dos_is_server_drive('C'));
    const DosDrive* f = dos_drive('F');
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->server, "SERVER1");
    EXPECT_EQ(f->volume, "SYS");
    EXPECT_EQ(f->label, "");
    EXPECT_TRUE(dos_is_server_drive('F'));
    EXPECT_EQ(dos_drive('D'), nullptr);
    // Disks count from 0 for A, so C is 2.
    EXPECT_EQ(dos_current_disk(), 2);  // the first drive
}

TEST_F(DrivesTest, MalformedEntriesAreRefusedWithTheirReason) {
    std::filesystem::create_directories(host("c"));
    std::filesystem::create_directories(host("file-parent"));
    std::string c = host("c");
    struct Case {
        std::string text;
        const char* reason;
    } cases[] = {
        {"C", "expected LETTER=DIRECTORY"},
        {"1=" + c, "drive letter must be A to Z"},
        {"C=" + c + ";c=" + c, "given twice"},
        {"C=" + host("missing"), "does not exist"},
        {"C=" + c + ",label=ABCDEFGHIJKL", "longer than 11"},
        {"C=" + c + ",server=S1", "go together"},
        {"C=" + c + ",colour=red", "unknown option"},
        {"C=" + c + ",label", "has no value"},
        {"", "names no drive"},
    };
    // A valid table goes in first, under a letter that no case uses, so a refused entry that still
    // changed the table would show in the checks after the loop.
    use_drives("Q=" + c);
    for (const Case& k : cases) {
        std::string error;
        EXPECT_EQ(dos_set_drives(k.text.c_str(), &error), 1) << k.text;
        EXPECT_NE(error.find(k.reason), std::string::npos) << k.text << " -> " << error;
    }
    // The table in use stays as it was.
    ASSERT_EQ(dos_drive_count(), 1);
    EXPECT_NE(dos_drive('Q'), nullptr);
}

TEST_F(DrivesTest, StartDirectoryComesFromTheWorkingDirectory) {
    std::filesystem::create_directories(host("c/desk/sub"));
    std::filesystem::create_directories(host("c/desk/Long Name/deeper"));
    std::filesystem::create_directories(host("d"));
    // A path of 121 characters, and below it directories of 125, 126 and 131
    // (DOS holds 127 with the drive letter).
    std::string deep = "c", dos_deep = "C:";
    // The zero pads the names to eight characters. Twelve of them with their separators make 108,
    // and \L1234567.890 adds 13, which gives 121 after C:. With \ABC the whole is exactly 127, the
    // longest that fits; with \ABCD it is 128.
    for (int i = 1; i <= 12; ++i) {
        const std::string name = "D00000" + std::string(i < 10 ? "0" : "") + std::to_string(i);
        deep += "/" + name;
        dos_deep += "\\" + name;
    }
    deep += "/L1234567.890";
    dos_deep += "\\L1234567.890";
    ASSERT_EQ(dos_deep.size(), 2u + 121u);
    std::filesystem::create_directories(host(deep + "/ABC"));
    std::filesystem::create_directories(host(deep + "/ABCD/INNER"));
    char saved[4096];
    ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
    std::string drives = "C=" + host("c") + ";D=" + host("d");
    EnvGuard env("OVX_DRIVES", drives.c_str());
    struct Case {
        std::string cwd;
        std::string expected;
        std::string too_long;  // what dos_start_too_long tells
    } cases[] = {
        {host("c/desk/sub"), "C:\\DESK\\SUB", ""},
        {host("c/desk/Long Name/deeper"), "C:\\DESK", ""},  // as deep as DOS can name it
        {host("d"), "D:\\", ""},
        {scratch, "C:\\", ""},  // outside every drive
        {host(deep + "/ABC"), dos_deep + "\\ABC", ""},
        {host(deep + "/ABCD"), dos_deep, dos_deep + "\\ABCD"},
        {host(deep + "/ABCD/INNER"), dos_deep, dos_deep + "\\ABCD\\INNER"},
    };
    for (const Case& k : cases) {
        // dos_init looks at the working directory, so the move has to come before it. When the
        // directory is too long for DOS, the start is the nearest parent that fits.
        ASSERT_EQ(chdir(k.cwd.c_str()), 0);
        std::string error;
        ASSERT_EQ(dos_init(&error), 0) << error;
        char cwd[DOS_CWD_SIZE];
        ASSERT_NE(dos_getcwd(cwd, sizeof cwd), nullptr);
        EXPECT_EQ(cwd, k.expected) << k.cwd;
        EXPECT_EQ(dos_start_too_long(), k.too_long) << k.cwd;
    }
    std::string home = host("c");
    // Guards are undone in reverse order: OVX_DRIVES first goes back to the value env gave it,
    // then to what it was before the test.
    EnvGuard unset("OVX_DRIVES", nullptr), home_dir("HOME", home.c_str());
    ASSERT_EQ(dos_init(nullptr), 0);
    EXPECT_EQ(dos_drive_count(), 1);
    EXPECT_EQ(dos_drive('C')->real_root, std::filesystem::canonical(home).string());
    // Leaves the scratch directory before TearDown removes it.
    ASSERT_EQ(chdir(saved), 0);
}
