// The emulated shell over the drive table: connections, directory handles and
// their paths, create and delete directory, file scans and updates, the bindery.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <vector>

#include "netware_fixture.h"
#include "platform/dos/dos_time.h"
#include "platform/netware/nw_requests.h"
#include "platform/netware/shell.h"

namespace {

// Starts each test on F:\USERS\JOE with the server drives in place, and keeps that drive's
// permanent directory handle in f. The helpers pass f as the base of their requests, so relative
// paths in the tests start at USERS/JOE.
class ShellTest : public NetwareTest {
protected:
    // The order matters: the drives must exist before go_to can select F, and drive_handle() is
    // read after go_to has probed it. A handle of 0 would make the tests' requests meaningless, so
    // it stops the test here.
    void SetUp() override {
        NetwareTest::SetUp();
        use_server_drives();
        go_to('F', "\\USERS\\JOE");
        f = drive_handle();
        ASSERT_NE(f, 0);
    }
    // The directory path of a temporary handle on path (freed again), or the
    // completion code as text.
    std::string temp_path(const char* path, uint8_t base = 0) {
        uint8_t h = 0;
        // A base of 0 stands for f. The handle is freed again below, so a table of cases neither
        // fills the handle table nor keeps a directory in use.
        int rc = nw_temp_handle(base ? base : f, path, '_', &h, nullptr);
        if (rc != 0) return "error " + std::to_string(rc);
        char dir[257];
        EXPECT_EQ(nw_directory_path(h, dir, sizeof dir), 0);
        EXPECT_EQ(nw_free_handle(h), 0);
        return dir;
    }
    // The results of one scan. The sequence goes in as the place to start from and comes out as
    // the place to go on from; rc starts at -1 so that an unused Scan does not look like a
    // success.
    struct Scan {
        int rc = -1;
        uint16_t sequence = 0;
        char name[NW_FILE_NAME_SIZE] = "";
        uint8_t attributes = 0;
        uint32_t size = 0, updated = 0, archived = 0, owner = 0;
        uint16_t created = 0, accessed = 0;
    };
    // 0xFFFF starts a new search. A caller that wants the next match passes the sequence from the
    // previous result.
    Scan scan(const char* path, uint8_t search = NW_SEARCH_ALL, uint16_t sequence = 0xFFFF) {
        Scan s;
        s.sequence = sequence;
        s.rc = nw_scan_file_info(f, path, search, &s.sequence, s.name, &s.attributes, nullptr, &s.size, &s.created,
                                 &s.accessed, &s.updated, &s.archived, &s.owner);
        return s;
    }
    std::vector<std::string> scan_all(const char* pattern, uint8_t search) {
        std::vector<std::string> names;
        uint16_t sequence = 0xFFFF;
        // Any code other than 0 ends the list, whether the matches ran out or the path was
        // refused. The guard stops the loop after 100 rounds if the sequence never moves on.
        for (int guard = 0; guard < 100; ++guard) {
            Scan s = scan(pattern, search, sequence);
            if (s.rc != 0) break;
            names.push_back(s.name);
            sequence = s.sequence;
        }
        return names;
    }
    static uint16_t date_word(int year, int month, int day) {
        // The date is the upper 16 bits of the packed value and the time the lower 16, so the
        // shift leaves the date alone.
        return uint16_t(packed_date_time(year, month, day, 0, 0, 0) >> 16);
    }
    // Host local time for a whole hour. tm counts years from 1900 and months from 0, so 3 February
    // 2001 becomes 101, 1 and 3; tm_isdst = -1 lets mktime work out daylight saving for that date.
    static std::time_t local(int year, int month, int day, int hour) {
        std::tm tm{};
        tm.tm_year = year - 1900;
        tm.tm_mon = month - 1;
        tm.tm_mday = day;
        tm.tm_hour = hour;
        tm.tm_isdst = -1;
        return std::mktime(&tm);
    }
    void set_host_times(const std::string& relative, std::time_t atime) {
        // The first entry is the access time and the second the modification time; UTIME_OMIT
        // keeps the latter as it was.
        timespec times[2] = {{atime, 0}, {0, UTIME_OMIT}};
        ASSERT_EQ(utimensat(AT_FDCWD, host(relative).c_str(), times, 0), 0);
    }
    uint8_t f = 0;
};

std::string upper(std::string s) {
    // toupper is undefined for negative values other than EOF, so a char that may be signed goes
    // through unsigned char first.
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

TEST_F(ShellTest, ServersGetConnectionsAndDrivesTheirTableEntries) {
    EXPECT_EQ(nw_primary_connection(), 1);
    struct Case {
        char drive;
        int status;
        uint16_t connection;
        const char* server;
    } cases[] = {
        {'F', 1, 1, "SERVER1"},
        {'G', 1, 2, "SERVER2"},
        {'H', 1, 1, "SERVER1"},  // a second volume of the first server
        {'C', 0, 0, nullptr},
    };
    std::vector<int> handles;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.drive);
        // Both start at 99, so the zeros expected for C must have been written by the call.
        uint16_t connection = 99;
        uint8_t handle = 99;
        EXPECT_EQ(nw_drive_info(k.drive - 'A', &connection, &handle), k.status);
        EXPECT_EQ(connection, k.connection);
        if (!k.server) {
            EXPECT_EQ(handle, 0);
            continue;
        }
        EXPECT_NE(handle, 0);
        handles.push_back(handle);
        char name[NW_SERVER_NAME_SIZE];
        ASSERT_EQ(nw_server_name(k.connection, name, sizeof name), 0);
        EXPECT_STREQ(name, k.server);
    }
    // The list holds F, G and H in that order; C added nothing.
    EXPECT_NE(handles[0], handles[1]);
    EXPECT_NE(handles[1], handles[2]);
    // There are two servers, so connection 3 does not exist. This failing call and the one for
    // drive 40, past the last letter, also take null for the outputs.
    EXPECT_EQ(nw_server_name(3, nullptr, 0), NW_FAILURE);
    EXPECT_EQ(nw_drive_info(40, nullptr, nullptr), 0);

    // The default connection follows the current drive.
    char name[NW_SERVER_NAME_SIZE];
    ASSERT_EQ(select_drive('G' - 'A' + 1), 0);
    ASSERT_EQ(nw_server_name(0, name, sizeof name), 0);
    EXPECT_STREQ(name, "SERVER2");
    // Connection 0 asks for the default. C has no server, so the answer falls back to SERVER1, the
    // primary connection.
    ASSERT_EQ(select_drive('C' - 'A' + 1), 0);
    ASSERT_EQ(nw_server_name(0, name, sizeof name), 0);
    EXPECT_STREQ(name, "SERVER1");
}

TEST_F(ShellTest, HandlePathsAreRelativeFromTheRootOrOnANamedVolume) {
    // OUT lies inside F's tree but leads to C's, which makes it a way out of the volume unless the
    // shell checks where a link ends.
    std::filesystem::create_directory_symlink(host("c"), host("f/USERS/JOE/OUT"));
    // Case and the kind of slash do not matter, and ".." stops at the volume's root: USERS/JOE is
    // two levels deep, so four steps up still give SYS:. In this table 152 answers a volume this
    // server does not have, and 156 a path that leads to no usable directory.
    struct Case {
        const char* path;
        const char* expected;
    } cases[] = {
        {"", "SYS:USERS/JOE"},
        {"EMPTY", "SYS:USERS/JOE/EMPTY"},
        {"empty", "SYS:USERS/JOE/EMPTY"},
        {"..", "SYS:USERS"},
        {"\\", "SYS:"},
        {"/PUBLIC", "SYS:PUBLIC"},
        {"SYS:USERS", "SYS:USERS"},
        {"sys:users/joe", "SYS:USERS/JOE"},
        {"SERVER1/SYS:PUBLIC", "SYS:PUBLIC"},
        {"DATA:", "DATA:"},  // another volume of the same server
        {"..\\..\\..\\..", "SYS:"},
        {"VOL1:", "error 152"},  // a volume of another server
        {"SERVER2/VOL1:", "error 152"},
        {"NOPE:", "error 152"},
        {"MISSING", "error 156"},
        {"REPORT.TXT", "error 156"},
        {"OUT", "error 156"},  // a link out of the volume's root
        {"LONG NAME", "error 156"},
    };
    for (const Case& k : cases) EXPECT_EQ(temp_path(k.path), k.expected) << k.path;
    // Handle 200 is not in use, which gives a code of its own before the path matters.
    EXPECT_EQ(temp_path("", 200), "error 155");
}

TEST_F(ShellTest, NoRequestReachesOutsideTheVolumesRoot) {
    std::filesystem::create_directory_symlink(host("c"), host("f/USERS/JOE/OUT"));
    std::filesystem::create_directories(host("outside"));
    EXPECT_EQ(nw_create_directory(f, "OUT\\NEW", NW_ALL_RIGHTS), NW_INVALID_PATH);
    // ".." stops at the root of SYS, so OUTSIDE is looked for within the volume, where there is
    // none. The host's own "outside" directory, beside the volume's tree, must not be found.
    EXPECT_EQ(nw_create_directory(f, "..\\..\\..\\..\\OUTSIDE\\NEW", NW_ALL_RIGHTS), NW_INVALID_PATH);
    EXPECT_EQ(nw_delete_directory(f, "OUT"), NW_INVALID_PATH);
    EXPECT_EQ(nw_delete_directory(f, "..\\..\\..\\..\\OUTSIDE"), NW_INVALID_PATH);
    EXPECT_EQ(scan("OUT\\*.*").rc, NW_INVALID_PATH);
    EXPECT_EQ(scan("..\\..\\..\\..\\*.*").rc, NW_FAILURE);  // the volume's root: no files there
    const uint16_t date = 0x1021;
    EXPECT_EQ(nw_set_file_info(f, "OUT\\LOCAL.TXT", NW_SEARCH_ALL, 0, 0, nullptr, &date, nullptr, nullptr, 0),
              NW_INVALID_PATH);
    // The codes alone would not show a request that failed after doing its work, so the host's
    // directories are looked at too.
    EXPECT_FALSE(std::filesystem::exists(host("c/NEW")));
    EXPECT_FALSE(std::filesystem::exists(host("outside/NEW")));
    EXPECT_TRUE(std::filesystem::exists(host("outside")));
}

TEST_F(ShellTest, TemporaryHandlesKeepTheirDirectoryAndPermanentOnesFollowTheDrive) {
    uint8_t temp = 0, rights = 0;
    // An empty path takes the base handle's own directory, so temp starts out at the same place as
    // f.
    ASSERT_EQ(nw_temp_handle(f, "", '_', &temp, &rights), 0);
    EXPECT_NE(temp, f);
    EXPECT_EQ(rights & 0x41, 0x41);  // read and search
    // This moves F's directory in DOS without a new probe. The permanent handle must follow at
    // once, while the temporary one stays at USERS/JOE.
    ASSERT_EQ(dos_chdir("F:\\PUBLIC"), 0);
    char dir[257];
    ASSERT_EQ(nw_directory_path(temp, dir, sizeof dir), 0);
    EXPECT_STREQ(dir, "SYS:USERS/JOE");
    ASSERT_EQ(nw_directory_path(f, dir, sizeof dir), 0);
    EXPECT_STREQ(dir, "SYS:PUBLIC");
    EXPECT_EQ(nw_free_handle(f), NW_BAD_DIRECTORY_HANDLE);  // permanent
    EXPECT_EQ(nw_free_handle(temp), 0);
    // A freed handle is refused both for a second free and for a path lookup.
    EXPECT_EQ(nw_free_handle(temp), NW_BAD_DIRECTORY_HANDLE);
    EXPECT_EQ(nw_directory_path(temp, dir, sizeof dir), NW_BAD_DIRECTORY_HANDLE);
}

TEST_F(ShellTest, TheHandleTableRunsOutCleanly) {
    std::vector<uint8_t> taken;
    uint8_t h = 0;
    // rc outlives the loop so that its last value can be checked. The limit of 300 cannot be
    // reached by distinct 8-bit handles; it ends the loop if the table never reports that it is
    // full.
    int rc = 0;
    while ((rc = nw_temp_handle(f, "", '_', &h, nullptr)) == 0 && taken.size() < 300) taken.push_back(h);
    EXPECT_EQ(rc, NW_NO_MORE_HANDLES);
    EXPECT_GT(taken.size(), 200u);
    // Freeing them must make the entries usable again, which the request after this loop shows.
    for (uint8_t t : taken) EXPECT_EQ(nw_free_handle(t), 0);
    EXPECT_EQ(nw_temp_handle(f, "", '_', &h, nullptr), 0);
}

TEST_F(ShellTest, DirectoriesAreCreatedAndDeletedWithTheShellsCodes) {
    std::filesystem::create_directories(host("f/PUBLIC/LONGDIR/A long name"));
    std::filesystem::create_directories(host("f/USERS/JOE/EMPTY/INUSE"));
    uint8_t temp = 0;
    // This handle keeps EMPTY\INUSE in use through the deletes below.
    ASSERT_EQ(nw_temp_handle(f, "EMPTY\\INUSE", '_', &temp, nullptr), 0);
    // The rows run in order and build on each other: NEW can be created once, so its second row
    // must fail. The delete table works the same way, with NEW gone by its second row.
    struct Case {
        const char* what;
        int rc;
    } creates[] = {
        {"NEW", 0},
        {"NEW", NW_FAILURE},  // already there
        {"\\PUBLIC\\new2", 0},
        {"MISSING\\SUB", NW_INVALID_PATH},
        {"NOPE:X", NW_NO_SUCH_VOLUME},
    };
    for (const Case& k : creates) EXPECT_EQ(nw_create_directory(f, k.what, NW_ALL_RIGHTS), k.rc) << k.what;
    EXPECT_TRUE(std::filesystem::is_directory(host("f/USERS/JOE/NEW")));
    // The request said "new2"; the host gets the name in capitals.
    EXPECT_TRUE(std::filesystem::is_directory(host("f/PUBLIC/NEW2")));
    Case deletes[] = {
        {"NEW", 0},
        {"NEW", NW_INVALID_PATH},
        {"REPORT.TXT", NW_INVALID_PATH},
        {"\\PUBLIC", NW_DIRECTORY_NOT_EMPTY},
        {"\\PUBLIC\\LONGDIR", NW_DIRECTORY_NOT_EMPTY},  // holds a name DOS does not show
        {"\\", NW_DIRECTORY_IN_USE},
        {"\\USERS\\JOE", NW_DIRECTORY_IN_USE},        // the drive's current directory
        {"EMPTY\\INUSE", NW_DIRECTORY_IN_USE},        // a temporary handle's
    };
    for (const Case& k : deletes) EXPECT_EQ(nw_delete_directory(f, k.what), k.rc) << k.what;
    EXPECT_FALSE(std::filesystem::exists(host("f/USERS/JOE/NEW")));
    EXPECT_TRUE(std::filesystem::exists(host("f/PUBLIC/LONGDIR/A long name")));
    // Once the handle is gone the same delete succeeds, so the handle was the one thing holding
    // the directory.
    ASSERT_EQ(nw_free_handle(temp), 0);
    EXPECT_EQ(nw_delete_directory(f, "EMPTY\\INUSE"), 0);
}

TEST_F(ShellTest, ScansSeeFilesOnlyAndHiddenOnesWhenAsked) {
    // The host's lower.txt is reported in capitals, and the directory EMPTY is left out although
    // "*.*" matches it.
    EXPECT_EQ(scan_all("*.*", NW_SEARCH_ALL),
              (std::vector<std::string>{"LOWER.TXT", "READ.ME", "REPORT.TXT", "SECRET.DAT"}));
    EXPECT_EQ(scan_all("*.*", 0), (std::vector<std::string>{"LOWER.TXT", "READ.ME", "REPORT.TXT"}));
    EXPECT_EQ(scan_all("R*.*", NW_SEARCH_ALL), (std::vector<std::string>{"READ.ME", "REPORT.TXT"}));
    EXPECT_EQ(scan_all("\\PUBLIC\\*.EXE", NW_SEARCH_ALL), (std::vector<std::string>{"LOGIN.EXE"}));
    // A volume name overrides the base handle's directory: f is on SYS, yet the file comes from
    // DATA on the same server.
    EXPECT_EQ(scan_all("DATA:*.*", NW_SEARCH_ALL), (std::vector<std::string>{"ARCHIVE.ZIP"}));
    // The hidden attribute counts for an exact name as well as for a pattern.
    EXPECT_EQ(scan("SECRET.DAT", 0).rc, NW_FAILURE);
    EXPECT_EQ(scan("secret.dat", NW_SEARCH_ALL).rc, 0);
    EXPECT_EQ(scan("EMPTY").rc, NW_FAILURE);  // a directory is no file
    EXPECT_EQ(scan("*.XYZ").rc, NW_FAILURE);
    // A missing directory is told apart from a directory in which nothing matches.
    EXPECT_EQ(scan("NOPE\\*.*").rc, NW_INVALID_PATH);
    EXPECT_EQ(scan("REPORT.TXT", NW_SEARCH_ALL, 0).rc, NW_FAILURE);  // past the only match
}

TEST_F(ShellTest, ScannedInformationComesFromTheHostFile) {
    uint32_t archived = packed_date_time(1999, 1, 2, 3, 4, 5);
    ASSERT_EQ(host_set_archived(host("f/USERS/JOE/READ.ME").c_str(), archived), 0);
    set_host_times("f/USERS/JOE/READ.ME", local(1995, 6, 1, 12));
    // Lays more files into the tree already in use. The drive table stays as it is, so the
    // returned drive entry is not needed.
    lay_out("f", "file USERS/JOE/BIG.DAT size=5G\nphantom USERS/JOE/GHOST.DAT date=1996-04-05 time=10:11\n");
    struct stat st;
    ASSERT_EQ(stat(host("f/USERS/JOE/READ.ME").c_str(), &st), 0);

    Scan s = scan("read.me");
    ASSERT_EQ(s.rc, 0);
    EXPECT_STREQ(s.name, "READ.ME");
    // 0x01 is read-only and 0x20 archive, from attr=RA in the layout. SECRET.DAT below has hidden,
    // 0x02, with archive: 0x22.
    EXPECT_EQ(s.attributes, 0x21);  // read-only, archive
    EXPECT_EQ(s.size, 7u);
    EXPECT_EQ(s.updated, packed_date_time(1991, 12, 31, 23, 59, 29));
    // The access field is a date without a time, so the hour given to the host file does not show.
    EXPECT_EQ(s.accessed, date_word(1995, 6, 1));
    EXPECT_EQ(s.archived, archived);
    EXPECT_EQ(s.owner, uint32_t(st.st_uid));
    EXPECT_NE(s.created, 0);

    Scan big = scan("BIG.DAT");
    ASSERT_EQ(big.rc, 0);
    // 5G is more than 4294967295, the most 32 bits can hold; a plain conversion would drop the
    // upper bits and report a smaller file.
    EXPECT_EQ(big.size, 0xFFFFFFFFu);  // held at the field's largest value
    Scan ghost = scan("GHOST.DAT");
    ASSERT_EQ(ghost.rc, 0);
    EXPECT_EQ(ghost.size, 0u);
    // 31 two-second units would be 62 seconds, which no real file time has. Finding it here shows
    // that the scan did not change the entry.
    EXPECT_EQ(ghost.updated, packed_date_time(1996, 4, 5, 10, 11, 31));  // still a phantom
    EXPECT_EQ(scan("SECRET.DAT").attributes, 0x22);
}

TEST_F(ShellTest, SetFileInformationPutsTheAccessDateBack) {
    const std::string file = "f/USERS/JOE/REPORT.TXT";
    // A known access date is set and scanned before the file is "viewed", so there is an old value
    // to put back.
    set_host_times(file, local(2001, 2, 3, 10));
    Scan before = scan("REPORT.TXT");
    ASSERT_EQ(before.rc, 0);
    set_host_times(file, std::time(nullptr));  // the contents were viewed
    struct stat st;
    ASSERT_EQ(stat(host(file).c_str(), &st), 0);
    // Read after the last direct change to the file, so a later difference could come only from
    // the request itself.
    std::time_t mtime = st.st_mtime;
    ASSERT_EQ(nw_set_file_info(f, "REPORT.TXT", NW_SEARCH_ALL, before.attributes, 0, &before.created, &before.accessed,
                               &before.updated, &before.archived, before.owner),
              0);
    ASSERT_EQ(stat(host(file).c_str(), &st), 0);
    // The date went through a 16-bit field without a time, so 10:00 comes back as midnight of the
    // same day.
    EXPECT_EQ(st.st_atime, local(2001, 2, 3, 0));
    EXPECT_EQ(st.st_mtime, mtime);
    EXPECT_EQ(scan("REPORT.TXT").accessed, date_word(2001, 2, 3));

    const uint16_t none = 0;
    EXPECT_EQ(nw_set_file_info(f, "REPORT.TXT", NW_SEARCH_ALL, 0, 0, nullptr, &none, nullptr, nullptr, 0), 0);
    ASSERT_EQ(stat(host(file).c_str(), &st), 0);
    EXPECT_EQ(st.st_atime, local(2001, 2, 3, 0));  // a date of 0 leaves it alone
    // Search attributes of 0 do not reach a hidden file, so the update fails as it does for a
    // missing one.
    EXPECT_EQ(nw_set_file_info(f, "SECRET.DAT", 0, 0, 0, nullptr, &before.accessed, nullptr, nullptr, 0), NW_FAILURE);
    EXPECT_EQ(nw_set_file_info(f, "MISSING", NW_SEARCH_ALL, 0, 0, nullptr, &before.accessed, nullptr, nullptr, 0),
              NW_FAILURE);
}

TEST_F(ShellTest, BinderyObjectsAreTheHostsUsers) {
    passwd* me = getpwuid(geteuid());
    ASSERT_NE(me, nullptr);
    // getpwuid may reuse its result on the next call, so the names are copied into strings before
    // anything else looks up a user.
    std::string name = upper(me->pw_name);
    std::string gecos = me->pw_gecos ? me->pw_gecos : "";
    // The full name ends at the first comma: "Full Name,Room 4" gives "Full Name". Without a comma
    // find returns npos and substr takes the whole text.
    std::string full_name = gecos.substr(0, gecos.find(','));

    char object[49] = "";
    uint16_t type = 0;
    ASSERT_EQ(nw_object_name(geteuid(), object, sizeof object, &type), 0);
    EXPECT_EQ(object, name);
    EXPECT_EQ(type, 1);
    // Searches upward from 60000 for a number that no user on this host has.
    uid_t unused = 60000;
    while (getpwuid(unused)) ++unused;
    EXPECT_EQ(nw_object_name(unused, object, sizeof object, &type), NW_NO_SUCH_OBJECT);

    uint8_t value[NW_PROPERTY_VALUE_SIZE];
    uint8_t more = 9, flags = 9;
    int rc = nw_read_property(name.c_str(), 1, "IDENTIFICATION", 1, value, &more, &flags);
    // Whether the account running the test has a full name depends on the host, so both outcomes
    // are accepted, each with its own code.
    if (full_name.empty()) {
        EXPECT_EQ(rc, NW_NO_SUCH_PROPERTY);
    } else {
        ASSERT_EQ(rc, 0);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(value)), full_name);
        EXPECT_EQ(more, 0);
        // The name fits in segment 1, which is why more is 0 and segment 2 does not exist.
        EXPECT_EQ(nw_read_property(name.c_str(), 1, "IDENTIFICATION", 2, value, nullptr, nullptr), NW_NO_SUCH_SEGMENT);
    }
    EXPECT_EQ(nw_read_property(name.c_str(), 1, "EMAIL", 1, value, nullptr, nullptr), NW_NO_SUCH_PROPERTY);
    // Users are objects of type 1, so the right name under type 2 is an unknown object, not an
    // unknown property.
    EXPECT_EQ(nw_read_property(name.c_str(), 2, "IDENTIFICATION", 1, value, nullptr, nullptr), NW_NO_SUCH_OBJECT);
    EXPECT_EQ(nw_read_property("NO_SUCH_USER_X", 1, "IDENTIFICATION", 1, value, nullptr, nullptr), NW_NO_SUCH_OBJECT);
}

TEST(ShellWithoutServers, NoShellAnswersNothingAndFailsEveryRequest) {
    struct Scratch {
        // The process number keeps runs at the same time apart. The destructor removes the
        // directory even when an ASSERT leaves the test early.
        std::filesystem::path dir = std::filesystem::temp_directory_path() / ("ovx-nw-" + std::to_string(getpid()));
        Scratch() { std::filesystem::create_directories(dir); }
        ~Scratch() { std::filesystem::remove_all(dir); }
    } scratch;
    std::string error;
    ASSERT_EQ(dos_set_drives(("C=" + scratch.dir.string()).c_str(), &error), 0) << error;
    EXPECT_EQ(nw_primary_connection(), 0);
    uint16_t connection = 9;
    uint8_t handle = 9;
    // This call counts drives from 0, so 2 is C. The outputs start at 9 to show that they are set
    // to 0 even without a shell.
    EXPECT_EQ(nw_drive_info(2, &connection, &handle), 0);
    EXPECT_EQ(connection, 0);
    EXPECT_EQ(handle, 0);
    EXPECT_EQ(nw_server_name(1, nullptr, 0), NW_FAILURE);
    EXPECT_EQ(nw_temp_handle(1, "\\", '_', &handle, nullptr), NW_FAILURE);
    EXPECT_EQ(nw_create_directory(1, "X", NW_ALL_RIGHTS), NW_FAILURE);
    // The refused create must not have reached the local drive either.
    EXPECT_FALSE(std::filesystem::exists(scratch.dir / "X"));
}
