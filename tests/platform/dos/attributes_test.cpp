// Attributes, packed dates and phantoms on host files.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "dos_fixture.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/dos_time.h"

namespace {

// Each test starts from the same three entries: a plain file with a known date, a file with hidden
// and system set, and a hidden directory dated 29 February. The tests change them through the DOS
// calls and then check the host side, or change the host side and read back through the DOS calls.
class AttributesTest : public DosTest {
protected:
    void SetUp() override {
        DosTest::SetUp();
        use_drives(lay_out("c", R"(
file PLAIN.TXT size=10 date=1995-07-14 time=08:30:00
file KEEP.TXT size=3 attr=HS
dir  SUB date=2000-02-29 time=23:59:58 attr=H
)"));
    }
    // Reads the raw attribute text from the host. A missing attribute, an empty one and one longer
    // than 255 bytes all come back as an empty string, so a test for "" cannot tell these apart.
    std::string xattr(const std::string& relative) {
        char buf[256];
        ssize_t n = getxattr(host(relative).c_str(), "user.ovx.dos", buf, sizeof buf - 1);
        return n < 0 ? "" : std::string(buf, size_t(n));
    }
    // Moves the host modification time, as a host program writing the file does.
    void touch_on_host(const std::string& relative, std::time_t t) {
        // The first entry is the access time, which UTIME_OMIT leaves as it was; the second sets
        // the modification time to t with no nanoseconds.
        timespec times[2] = {{0, UTIME_OMIT}, {t, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, host(relative).c_str(), times, 0), 0);
    }
};

}  // namespace

TEST(PackedTime, HostTimesConvertBothWaysInLocalTime) {
    struct ZoneBack {
        ~ZoneBack() { tzset(); }  // runs after the guards below put TZ back
    } zone_back;
    // The guard only changes the environment variable; tzset makes the C library read it, so each
    // change of TZ here is followed by that call.
    EnvGuard utc("TZ", "UTC0");
    tzset();
    // The last argument of packed_date_time counts two-second units: 573556064 is 09:07:44 UTC,
    // hence 22. All host values have even seconds, otherwise the way back could not give the same
    // number.
    struct Case {
        std::time_t host;
        uint32_t packed;
    } cases[] = {
        {573556064, packed_date_time(1988, 3, 5, 9, 7, 22)},
        {315532800, packed_date_time(1980, 1, 1, 0, 0, 0)},
        {951868798, packed_date_time(2000, 2, 29, 23, 59, 29)},
        {4354819198, packed_date_time(2107, 12, 31, 23, 59, 29)},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(packed_from_host_time(k.host), k.packed) << k.host;
        EXPECT_EQ(host_time_from_packed(k.packed), k.host) << k.host;
    }
    // Times DOS cannot hold are clamped to its range.
    EXPECT_EQ(packed_from_host_time(0), packed_date_time(1980, 1, 1, 0, 0, 0));
    // 4354819200 is the first second of 2108, one past what the seven-bit year can hold, and a day
    // is added to that.
    EXPECT_EQ(packed_from_host_time(4354819200 + 86400), packed_date_time(2107, 12, 31, 23, 59, 29));
    {
        EnvGuard east("TZ", "EST5EDT");
        tzset();
        // The same instant as the first case, five hours earlier on the clock: 09:07 becomes
        // 04:07, as daylight saving has not begun on 5 March.
        EXPECT_EQ(packed_from_host_time(573556064), packed_date_time(1988, 3, 5, 4, 7, 22));
    }
}

TEST_F(AttributesTest, ReadOnlyIsTheWritePermissionAndTheRestPersistInTheExtendedAttribute) {
    uint8_t a = 0;
    ASSERT_EQ(dos_get_attributes("C:\\PLAIN.TXT", &a), 0);
    // The fixture gives this file no attributes, and archive is what such a file shows.
    EXPECT_EQ(a, DA_ARCHIVE);
    ASSERT_EQ(dos_set_attributes("C:\\PLAIN.TXT", DA_READONLY | DA_HIDDEN | DA_SYSTEM), 0);
    struct stat st;
    ASSERT_EQ(stat(host("c/PLAIN.TXT").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & S_IWUSR, 0u);
    // Read-only is not among the letters, as the permission bit checked above carries it. The
    // space after HS shows that another field follows.
    EXPECT_EQ(xattr("c/PLAIN.TXT").substr(0, 8), "attr=HS ");
    ASSERT_EQ(dos_get_attributes("c:plain.txt", &a), 0);
    EXPECT_EQ(a, DA_READONLY | DA_HIDDEN | DA_SYSTEM);
    ASSERT_EQ(dos_set_attributes("C:\\PLAIN.TXT", DA_ARCHIVE), 0);
    ASSERT_EQ(stat(host("c/PLAIN.TXT").c_str(), &st), 0);
    EXPECT_NE(st.st_mode & S_IWUSR, 0u);
    ASSERT_EQ(dos_get_attributes("C:\\SUB", &a), 0);
    // The hidden bit comes from the fixture, and a directory does not get the archive default that
    // a file has.
    EXPECT_EQ(a, DA_DIRECTORY | DA_HIDDEN);
    // A missing last name and a missing directory on the way to it give different errors.
    EXPECT_EQ(dos_get_attributes("C:\\MISSING.TXT", &a), DOSERR_FILE_NOT_FOUND);
    EXPECT_EQ(dos_get_attributes("C:\\NOWHERE\\X.TXT", &a), DOSERR_PATH_NOT_FOUND);
    EXPECT_EQ(dos_set_attributes("C:\\PLAIN.TXT", DA_DIRECTORY), DOSERR_ACCESS_DENIED);
}

TEST_F(AttributesTest, AFileChangedOnTheHostShowsArchiveAndItsHostTimeAgain) {
    ASSERT_EQ(dos_set_attributes("C:\\KEEP.TXT", DA_HIDDEN), 0);  // archived: archive cleared
    uint8_t a = 0;
    ASSERT_EQ(dos_get_attributes("C:\\KEEP.TXT", &a), 0);
    EXPECT_EQ(a, DA_HIDDEN);
    // The new time differs from the one the file had when its attributes were set, which brings
    // archive back while hidden stays.
    touch_on_host("c/KEEP.TXT", 1000000000);
    ASSERT_EQ(dos_get_attributes("C:\\KEEP.TXT", &a), 0);
    EXPECT_EQ(a, DA_HIDDEN | DA_ARCHIVE);
    // A phantom that a host program rewrote is a phantom no longer.
    int fd = dos_create("C:\\GHOST.DAT");
    ASSERT_GE(fd, 0);
    // 31 two-second units would be 62 seconds, which no host time converts to, so the stamp has to
    // be kept apart from the file's modification time.
    ASSERT_EQ(dos_set_file_time(fd, packed_date_time(1992, 6, 7, 10, 11, 31)), 0);
    dos_close(fd);
    DosStat st;
    ASSERT_EQ(dos_stat("C:\\GHOST.DAT", &st), 0);
    EXPECT_TRUE(is_phantom(st.size, st.packed));
    touch_on_host("c/GHOST.DAT", 1000000000);
    ASSERT_EQ(dos_stat("C:\\GHOST.DAT", &st), 0);
    EXPECT_EQ(st.packed, packed_from_host_time(1000000000));
}

TEST_F(AttributesTest, DateAndTimeOnHandlesCarryOverAndPhantomsRoundTrip) {
    int src = dos_open("C:\\PLAIN.TXT", O_RDONLY);
    ASSERT_GE(src, 0);
    uint32_t packed = 0;
    ASSERT_EQ(dos_get_file_time(src, &packed), 0);
    EXPECT_EQ(packed, packed_date_time(1995, 7, 14, 8, 30, 0));
    int dst = dos_create("C:\\COPY.TXT");
    ASSERT_GE(dst, 0);
    // Set through the handle before the close; the dos_stat further down proves that closing does
    // not replace it with the current time.
    ASSERT_EQ(dos_set_file_time(dst, packed), 0);
    dos_close(dst);
    dos_close(src);
    DosStat st;
    ASSERT_EQ(dos_stat("C:\\COPY.TXT", &st), 0);
    EXPECT_EQ(st.packed, packed);
    EXPECT_EQ(xattr("c/COPY.TXT"), "");  // an ordinary time needs no extended attribute

    uint32_t phantom = packed_date_time(1992, 6, 7, 10, 11, 31);
    int fd = dos_create("C:\\OLD.DAT");
    ASSERT_GE(fd, 0);
    ASSERT_EQ(dos_set_file_time(fd, phantom), 0);
    ASSERT_EQ(dos_get_file_time(fd, &packed), 0);
    EXPECT_EQ(packed, phantom);
    dos_close(fd);
    ASSERT_EQ(dos_stat("C:\\OLD.DAT", &st), 0);
    EXPECT_EQ(st.packed, phantom);
    EXPECT_TRUE(is_phantom(st.size, st.packed));
    // The stamp is the packed value in hex, date word first: 12 years after 1980, month 6 and day
    // 7 give 18C7, and 10 hours, 11 minutes and 31 units give 517F.
    EXPECT_NE(xattr("c/OLD.DAT").find("stamp=18C7517F"), std::string::npos) << xattr("c/OLD.DAT");
    EXPECT_EQ(st.mode, DOS_S_IFREG | DOS_S_IREAD | DOS_S_IWRITE);
    ASSERT_EQ(dos_stat("C:\\SUB", &st), 0);
    EXPECT_EQ(st.mode, DOS_S_IFDIR | DOS_S_IREAD | DOS_S_IWRITE);
    EXPECT_EQ(st.packed, packed_date_time(2000, 2, 29, 23, 59, 29));
    EXPECT_EQ(dos_get_file_time(-1, &packed), DOSERR_INVALID_HANDLE);
}

// The value is taken whole or not at all: "attr=H stamp=12" starts with a valid field, yet the
// file shows plain archive and not hidden. The flags argument 0 of setxattr creates or replaces,
// so each pass overwrites the value before it.
TEST_F(AttributesTest, AnExtendedAttributeThisLayerDidNotWriteIsIgnored) {
    const char* values[] = {"garbage", "attr=HX", "attr=H stamp=12", "attr=H mtime=1.x", ""};
    for (const char* v : values) {
        ASSERT_EQ(setxattr(host("c/PLAIN.TXT").c_str(), "user.ovx.dos", v, std::strlen(v), 0), 0);
        uint8_t a = 0;
        ASSERT_EQ(dos_get_attributes("C:\\PLAIN.TXT", &a), 0);
        EXPECT_EQ(a, DA_ARCHIVE) << v;
    }
}
