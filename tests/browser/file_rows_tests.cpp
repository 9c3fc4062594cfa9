// Row texts of the file list: a file on disk and a file the Archive History
// alone holds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "browser/browser.h"
#include "browser/file_list_internal.h"
#include "platform/dos/dos_time.h"
#include "platform/dos/find.h"

namespace {

// A DOS find record as the directory search leaves it.
std::string find_record(const char* name, std::uint8_t attributes, std::uint32_t packed, std::uint64_t size)
{
    std::string r(FIND_RECORD_SIZE, '\0');
    auto put = [&r](int at, std::uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) r[static_cast<std::size_t>(at + i)] = static_cast<char>(value >> (8 * i));
    };
    put(8, size >> 32, 4);
    r[21] = static_cast<char>(attributes);
    put(22, packed & 0xFFFF, 2);
    put(24, packed >> 16, 2);
    put(26, size & 0xFFFFFFFF, 4);
    r.replace(30, std::string(name).size(), name);
    return r;
}

std::string disk_row(const std::string& record)
{
    return format_disk_row(reinterpret_cast<const std::uint8_t*>(record.data()));
}

struct DiskCase {
    const char* name;
    std::uint8_t attributes;
    std::uint32_t packed;
    std::uint64_t size;
    const char* row;
};

TEST(FileRows, DiskRowsColumnByColumn)
{
    const DiskCase cases[] = {
        {"COMMAND.COM", DA_ARCHIVE, packed_date_time(1993, 3, 10, 6, 0, 0), 47845,
         "  COMMAND .COM     m   47845  3-10-93  6:00a   "},
        // Midnight is 12 "a", noon 12 "p", 23:59 11:59 "p".
        {"README", 0, packed_date_time(1988, 3, 5, 0, 7, 22), 10,
         "  README                  10  3-05-88 12:07a   "},
        {"NOON.TXT", DA_READONLY, packed_date_time(1995, 12, 31, 12, 30, 0), 1,
         "  NOON    .TXT    r        1 12-31-95 12:30p   "},
        {"LATE.TXT", DA_HIDDEN | DA_READONLY | DA_ARCHIVE, packed_date_time(1995, 1, 2, 23, 59, 0), 0,
         "  LATE    .TXT   hrm       0  1-02-95 11:59p   "},
        // System wins over hidden.
        {"IO.SYS", DA_HIDDEN | DA_SYSTEM, packed_date_time(1991, 6, 1, 1, 1, 0), 2,
         "  IO      .SYS   s         2  6-01-91  1:01a   "},
        // A migrated file's placeholder: size 0, seconds field 31.
        {"UTIL71.BAK", DA_ARCHIVE, packed_date_time(1995, 3, 6, 11, 16, 31), 0,
         "  UTIL71  .BAK     m Phantom  3-06-95 11:16a   "},
        // A year after 1999 keeps two digits, so the row keeps its width.
        {"NEW.DOC", 0, packed_date_time(2003, 7, 4, 13, 5, 0), 5,
         "  NEW     .DOC             5  7-04-03  1:05p   "},
        // A size wider than seven columns is scaled in the same width.
        {"BIG.DAT", 0, packed_date_time(1994, 1, 1, 9, 0, 0), 12345678901ULL,
         "  BIG     .DAT        11773M  1-01-94  9:00a   "},
        {"ABCDEFGH.TXT", 0, packed_date_time(1994, 1, 1, 9, 0, 0), 3,
         "  ABCDEFGH.TXT             3  1-01-94  9:00a   "},
    };
    for (const DiskCase& c : cases) {
        const std::string row = disk_row(find_record(c.name, c.attributes, c.packed, c.size));
        EXPECT_EQ(row, std::string(c.row).append(disk_row_length - std::string(c.row).size(), ' ')) << c.name;
        EXPECT_EQ(row.size(), static_cast<std::size_t>(disk_row_length)) << c.name;
    }
}

TEST(FileRows, ListedBytesAddUpExactly)
{
    reset_listed_bytes();
    disk_row(find_record("A", 0, packed_date_time(1990, 1, 1, 0, 0, 0), 5000000000ULL));
    disk_row(find_record("B", 0, packed_date_time(1990, 1, 1, 0, 0, 0), 7));
    EXPECT_EQ(listed_bytes(), 5000000007LL);
}

TEST(FileRows, ArchiveOnlyRows)
{
    setenv("TZ", "UTC", 1);
    tzset();
    // 1995-03-10 22:15:00 UTC.
    const time_value t = 794873700;
    const std::string row = format_archive_row("OLD.DOC", 'S', 1234, t);
    EXPECT_EQ(row, " <OLD     .DOC  S       1234  3-10-95 10:15p>");
    EXPECT_EQ(row.size(), static_cast<std::size_t>(archive_row_length));
    EXPECT_TRUE(is_archive_row(row.c_str()));
    // A copy without a time shows blanks where its date would be; a size
    // past seven digits is scaled.
    EXPECT_EQ(std::string(format_archive_row("X", 'C', 4000000000U, 202)),
              " <X             C      3814M                >");
}

}  // namespace
