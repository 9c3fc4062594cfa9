// The file-system operations on the NetWare route and the DOS route, the
// network state, and shorten_text.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "netware_fixture.h"
#include "platform/dos/critical.h"
#include "platform/dos/dos_time.h"
#include "platform/netware/file_ops.h"
#include "platform/netware/nw_requests.h"

namespace {

using FileOpsTest = NetwareTest;

// A backslash, 60 A's, a backslash and 70 B's make 132 characters. file_info, is_directory and
// make_dir are expected to turn it down with DOS error 7.
const std::string too_long = "\\" + std::string(60, 'A') + "\\" + std::string(70, 'B');

// A failed lookup gives an empty string, so a drive without a root handle can be compared with ""
// in the same table as the server drives.
std::string dir_of_handle(uint8_t handle) {
    char dir[257] = "";
    return nw_directory_path(handle, dir, sizeof dir) == 0 ? dir : "";
}

}  // namespace

TEST_F(FileOpsTest, TheProbeFillsTheNetworkState) {
    use_server_drives();
    // C is local but the shell is still loaded, so it keeps NET_SHELL and loses NET_DRIVE, with
    // connection 0 and empty names. netware_mode() needs both flags.
    struct Case {
        char drive;
        uint16_t flags;
        uint16_t connection;
        const char* server;
        const char* root;
    } cases[] = {
        {'F', NET_SHELL | NET_DRIVE, 1, "SERVER1", "SYS:"},
        {'G', NET_SHELL | NET_DRIVE, 2, "SERVER2", "VOL1:"},
        {'C', NET_SHELL, 0, "", ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.drive);
        go_to(k.drive, "\\");
        EXPECT_EQ(net_flags(), k.flags);
        EXPECT_EQ(netware_mode(), k.flags == (NET_SHELL | NET_DRIVE));
        EXPECT_EQ(current_drive(), k.drive);
        EXPECT_EQ(drive_connection(), k.connection);
        EXPECT_STREQ(server_name(), k.server);
        EXPECT_EQ(dir_of_handle(root_handle()), k.root);
    }
    // Each probe gives the last root handle back: the table never fills.
    go_to('F', "\\");
    // Handles are 8 bits wide, so 300 probes that each kept one would exhaust the table. Drives
    // count from 1 here: F is 6.
    for (int i = 0; i < 300; ++i) net_probe_drive('F' - 'A' + 1);
    EXPECT_EQ(dir_of_handle(root_handle()), "SYS:");
    EXPECT_EQ(is_directory("\\PUBLIC"), 1);
}

TEST_F(FileOpsTest, WithoutAServerDriveEverythingTakesTheDosRoute) {
    use_drives(lay_out("c", "file LOCAL.TXT size=5 attr=R\ndir TOOLS\n"));
    // Drive 3 is C, counting A as 1. With no server in the layout the flags stay 0, without even
    // NET_SHELL.
    ASSERT_EQ(net_probe_drive(3), 0);
    EXPECT_EQ(net_flags(), 0);
    EXPECT_EQ(current_drive(), 'C');
    FileInfo info;
    ASSERT_EQ(file_info("LOCAL.TXT", &info), 0);
    // 0x8000 marks a regular file and 0x100 owner read. The R attribute takes away owner write,
    // 0x80, which would make it 0x8180.
    EXPECT_EQ(info.mode, 0x8100);
    EXPECT_EQ(info.size, 5u);
    ASSERT_EQ(file_info("C:\\TOOLS", &info), 0);
    EXPECT_EQ(info.mode & 0x4000, 0x4000);
    EXPECT_EQ(is_directory("TOOLS"), 1);
    EXPECT_EQ(make_dir("C:\\NEW"), 0);
    EXPECT_TRUE(std::filesystem::is_directory(host("c/NEW")));
    EXPECT_EQ(change_dir("NEW"), 0);
    char dir[DOS_CWD_SIZE];
    EXPECT_STREQ(current_dir(dir, sizeof dir), "C:\\NEW");
    // Going back to the root comes before the removal, because the relative name NEW would
    // otherwise be looked up inside C:\NEW.
    EXPECT_EQ(change_dir("\\"), 0);
    EXPECT_EQ(remove_dir("NEW"), 0);
    EXPECT_FALSE(std::filesystem::exists(host("c/NEW")));
}

TEST_F(FileOpsTest, CurrentDirectoryOnAServerDriveHidesTheVolume) {
    use_server_drives();
    go_to('F', "\\USERS\\JOE");
    char dir[DOS_CWD_SIZE];
    EXPECT_STREQ(current_dir(dir, sizeof dir), "F:\\USERS\\JOE");
    EXPECT_EQ(change_dir("EMPTY"), 0);
    EXPECT_STREQ(current_dir(dir, sizeof dir), "F:\\USERS\\JOE\\EMPTY");
    EXPECT_EQ(change_dir("\\"), 0);
    EXPECT_STREQ(current_dir(dir, sizeof dir), "F:\\");
    // Even the root, "F:\", needs four bytes with its terminator, so three bytes must give a null
    // result and not a cut path.
    char small[3];
    EXPECT_EQ(current_dir(small, sizeof small), nullptr);
}

TEST_F(FileOpsTest, FileInformationOnAServerDrive) {
    use_server_drives();
    go_to('F', "\\USERS\\JOE");
    // The last argument counts two-second units: the fixture's 09:07:44 is passed as 22, and
    // 23:59:58 further down as 29.
    const int32_t report_time = int32_t(host_time_from_packed(packed_date_time(1990, 3, 5, 9, 7, 22)));
    struct Case {
        const char* path;
        int rc;
        uint16_t mode;
        uint64_t size;
        int32_t time;  // all three times; 77 where they must stay as they were
    } cases[] = {
        {"REPORT.TXT", 0, 0x8180, 1234, report_time},
        {"READ.ME", 0, 0x8100, 7, int32_t(host_time_from_packed(packed_date_time(1991, 12, 31, 23, 59, 29)))},
        {"f:\\users\\joe\\report.txt", 0, 0x8180, 1234, report_time},
        {"F:REPORT.TXT", 0, 0x8180, 1234, report_time},
        {"SECRET.DAT", 0, 0x8180, 1, -1},  // hidden files are scanned too
        {"EMPTY", 0, 0x4000, 77, 77},      // a directory: the mode only
        {"F:", 0, 0x4000, 77, 77},
        {"\\", 0, 0x4000, 77, 77},
        {"MISSING", -1, 0, 77, 77},
        {"C:LOCAL.TXT", 0, 0x8180, 5, -1},  // another drive: DOS
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.path);
        FileInfo info;
        // No case expects 77 as a real size or time, so a field that still holds it was left
        // unwritten.
        info.size = 77;
        info.access_time = info.modify_time = info.change_time = 77;
        EXPECT_EQ(file_info(k.path, &info), k.rc);
        // After a failure the contents of info are left open; the return code is all that is
        // checked.
        if (k.rc != 0) continue;
        EXPECT_EQ(info.mode, k.mode);
        EXPECT_EQ(info.size, k.size);
        // -1 marks files whose layout gives no date, so there is no fixed time to compare.
        if (k.time == -1) continue;
        EXPECT_EQ(info.modify_time, k.time);
        EXPECT_EQ(info.access_time, k.time);
        EXPECT_EQ(info.change_time, k.time);
    }
    FileInfo info;
    // Asked again outside the loop, since the table's last case went to DOS and dos_error() must
    // belong to this call.
    EXPECT_EQ(file_info("MISSING", &info), -1);
    EXPECT_EQ(dos_error(), NW_FAILURE);  // the shell's completion code
    // A directory missing on the way gives a different code from a file missing in a directory
    // that exists.
    EXPECT_EQ(file_info("NOPE\\X", &info), -1);
    EXPECT_EQ(dos_error(), NW_INVALID_PATH);
    EXPECT_EQ(file_info(too_long.c_str(), &info), -1);
    EXPECT_EQ(dos_error(), 7);
}

TEST_F(FileOpsTest, DirectoryTestsOnAServerDrive) {
    use_server_drives();
    go_to('F', "\\USERS\\JOE");
    // A plain file, a missing name and an absent drive all answer 0, so the result alone does not
    // tell them apart.
    struct Case {
        const char* path;
        int expected;
    } cases[] = {
        {"EMPTY", 1}, {"\\PUBLIC", 1}, {"F:", 1},  {"F:\\USERS", 1}, {"f:..", 1},   {"REPORT.TXT", 0},
        {"MISSING", 0}, {"C:\\TOOLS", 1}, {"C:", 1}, {"C:NOPE", 0},  {"Q:\\", 0},
    };
    std::filesystem::create_directories(host("c/TOOLS"));
    for (const Case& k : cases) EXPECT_EQ(is_directory(k.path), k.expected) << k.path;
    // Cleared first, so that the 7 below can come from this call and not from an earlier one.
    set_dos_error(0);
    EXPECT_EQ(is_directory(too_long.c_str()), 0);
    EXPECT_EQ(dos_error(), 7);
}

TEST_F(FileOpsTest, MakeAndRemoveDirectoryOnAServerDrive) {
    use_server_drives();
    go_to('F', "\\USERS\\JOE");
    EXPECT_EQ(make_dir("NEW"), 0);
    EXPECT_TRUE(std::filesystem::is_directory(host("f/USERS/JOE/NEW")));
    EXPECT_EQ(make_dir("NEW"), -1);  // the shell refuses, then DOS
    EXPECT_EQ(dos_error(), 13);
    EXPECT_EQ(make_dir("F:\\PUBLIC\\TWO"), 0);
    EXPECT_EQ(make_dir("f:\\PUBLIC\\THREE"), 0);  // a lower case prefix: DOS
    EXPECT_EQ(make_dir("MISSING\\SUB"), -1);
    EXPECT_EQ(make_dir(too_long.c_str()), -1);
    EXPECT_EQ(dos_error(), 7);
    EXPECT_TRUE(std::filesystem::is_directory(host("f/PUBLIC/TWO")));
    EXPECT_TRUE(std::filesystem::is_directory(host("f/PUBLIC/THREE")));

    EXPECT_EQ(remove_dir("NEW"), 0);
    // On failure remove_dir returns the shell's completion code itself, where make_dir returns -1
    // and leaves the reason in dos_error().
    EXPECT_EQ(remove_dir("\\PUBLIC"), NW_DIRECTORY_NOT_EMPTY);
    EXPECT_EQ(remove_dir("F:\\PUBLIC\\TWO"), 0);  // the drive prefix is understood
    EXPECT_EQ(remove_dir("NEW"), NW_INVALID_PATH);
    EXPECT_FALSE(std::filesystem::exists(host("f/USERS/JOE/NEW")));
    EXPECT_FALSE(std::filesystem::exists(host("f/PUBLIC/TWO")));
    // The probed state describes F, so a path with the C: prefix is removed through DOS.
    std::filesystem::create_directories(host("c/OLD"));
    EXPECT_EQ(remove_dir("C:\\OLD"), 0);
    EXPECT_FALSE(std::filesystem::exists(host("c/OLD")));
}

TEST_F(FileOpsTest, ChangeDirectorySelectsTheDriveFirst) {
    use_server_drives();
    std::filesystem::create_directories(host("c/TOOLS"));
    // C gets a directory of its own before F becomes current; the bare "C:" further down has to
    // come back to it.
    ASSERT_EQ(dos_chdir("C:\\TOOLS"), 0);
    go_to('F', "\\USERS\\JOE");
    char dir[DOS_CWD_SIZE];

    EXPECT_NE(change_dir("Q:\\"), 0);  // no such drive
    // dos_current_disk() counts from 0, so F is 5. A drive that cannot be selected leaves the old
    // one current.
    EXPECT_EQ(dos_current_disk(), 'F' - 'A');
    EXPECT_NE(change_dir("F:\\MISSING"), 0);
    EXPECT_STREQ(current_dir(dir, sizeof dir), "F:\\USERS\\JOE");

    set_critical_error_flag(-1);  // a critical error while selecting
    EXPECT_NE(change_dir("F:\\PUBLIC"), 0);
    // change_dir has used up the flag. Left at -1, it could make the following changes fail as
    // well.
    EXPECT_EQ(critical_error_flag(), 0);
    EXPECT_STREQ(current_dir(dir, sizeof dir), "F:\\USERS\\JOE");

    // A bare prefix keeps that drive's directory; the network state still
    // describes F until the next probe, and DOS answers for C meanwhile.
    EXPECT_EQ(change_dir("C:"), 0);
    EXPECT_EQ(dos_current_disk(), 'C' - 'A');
    EXPECT_STREQ(current_dir(dir, sizeof dir), "C:\\TOOLS");
    FileInfo info;
    // LOCAL.TXT and TOOLS are laid out on C and not on F, so finding them from the root shows
    // which drive answered.
    EXPECT_EQ(file_info("\\LOCAL.TXT", &info), 0);
    EXPECT_EQ(is_directory("\\TOOLS"), 1);

    EXPECT_EQ(change_dir("F:\\PUBLIC"), 0);
    EXPECT_STREQ(current_dir(dir, sizeof dir), "F:\\PUBLIC");
    EXPECT_EQ(change_dir("F:"), 0);
    EXPECT_STREQ(current_dir(dir, sizeof dir), "F:\\PUBLIC");
}

// A text longer than n keeps (n - 3) / 2 characters at each end, rounded down, around three dots.
// For 21 that is 9 + 3 + 9; for 20 it is 8 at each end, 19 characters in all. Below 3 there is no
// room for the dots, and the first n characters are kept.
TEST(ShortenText, KeepsTheEndsOfALongText) {
    struct Case {
        const char* source;
        int n;
        const char* expected;
    } cases[] = {
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", 20, "ABCDEFGH...WXYZ0123"},  // 30 into 20: 8 + 3 + 8
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", 21, "ABCDEFGHI...VWXYZ0123"},
        {"ABCDEFGHIJKLMNOPQRST", 20, "ABCDEFGHIJKLMNOPQRST"},  // fits exactly
        {"SHORT", 20, "SHORT"},
        {"", 5, ""},
        {"ABCDEFG", 3, "..."},
        {"ABCDEFG", 2, "AB"},
        {"ABCDEFG", 0, ""},
    };
    for (const Case& k : cases) {
        char out[64];
        // The filler makes a stray write visible: for n = 20 the text and its terminator may use
        // out[0] to out[20], and out[21] must still be '#'.
        std::memset(out, '#', sizeof out);
        EXPECT_STREQ(shorten_text(k.source, out, k.n), k.expected) << k.source << " into " << k.n;
        EXPECT_EQ(out[k.n + 1], '#');  // nothing past n + 1 bytes
    }
}
