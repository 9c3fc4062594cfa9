// Migration candidates on a local drive (idle time from the access mark) and on
// a NetWare server drive (idle time from the last access date).
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "catalog/catalog_files.h"
#include "drive_fixture/drive_fixture.h"
#include "platform/dos/disk.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/drives.h"
#include "platform/isam/isam.h"
#include "platform/netware/file_ops.h"
#include "platform/netware/net_state.h"
#include "platform/netware/shell.h"
#include "rules/migration.h"
#include "rules/rule_lookup.h"
#include "rules/rule_values.h"
#include "history_fixture.h"

namespace {

constexpr std::int32_t day = 86400;

std::int32_t utc(int year, int month, int mday) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = mday;
    return static_cast<std::int32_t>(timegm(&tm));
}

class Migration : public HistoryTest {
protected:
    void SetUp() override {
        HistoryTest::SetUp();
        setenv("TZ", "UTC", 1);
        tzset();
        std::string c, f, error;
        ASSERT_EQ(fixture_build("file D/X.DAT size=1000 date=1995-03-01 time=10:00\n"
                                "file D/EMPTY.DAT size=0 date=1995-03-01 time=10:00\n",
                                dir_ + "/c", &c, &error), 0) << error;
        ASSERT_EQ(fixture_build("drive F\nserver SERVER1\nvolume SYS\n"
                                "file D/X.DAT size=2000 date=1988-03-01 time=10:00\n",
                                dir_ + "/f", &f, &error), 0) << error;
        ASSERT_EQ(dos_set_drives((c + ";" + f).c_str(), &error), 0) << error;
        own = add_own_rule("\\D", "X.DAT", 0, 0, rule_never);
        add_own_rule("\\D", "EMPTY.DAT", 0, 0, rule_always);
        rule_context("\\D");
    }
    void TearDown() override {
        dos_set_drives(("C=" + dir_).c_str(), nullptr);
        HistoryTest::TearDown();
    }

    void go_to(char letter) {
        std::string root = std::string(1, letter) + ":\\";
        ASSERT_EQ(dos_chdir(root.c_str()), 0);
        ASSERT_EQ(select_drive(letter - 'A' + 1), 0);
        net_probe_drive(letter - 'A' + 1);
    }
    void set_migrate(std::int32_t value) {
        std::uint8_t bytes[rule_record_size];
        ASSERT_EQ(isam_read_record(file_rules, own, bytes), 0);
        RuleRecord rule;
        decode_rule_record(bytes, &rule);
        rule.migrate = value;
        encode_rule_record(rule, bytes);
        ASSERT_EQ(isam_write_record(file_rules, own, bytes), 0);
        rule_context("\\D");
    }
    // The file record of a file whose latest save copy is its present contents.
    FileRecord saved(const char* path, std::int32_t access) {
        FileInfo info;
        EXPECT_EQ(file_info(path, &info), 0) << path;
        FileRecord r;
        r.last_save = info.modify_time;
        r.access_mark = static_cast<std::uint16_t>(static_cast<std::uint32_t>(access) >> 16);
        return r;
    }
    void set_host_access(const char* relative, std::int32_t atime) {
        timespec times[2] = {{atime, 0}, {0, UTIME_OMIT}};
        ASSERT_EQ(utimensat(AT_FDCWD, (dir_ + "/" + relative).c_str(), times, 0), 0);
    }

    std::uint32_t own = 0;
};

TEST_F(Migration, LocalDriveRulesAndTheAccessMark) {
    go_to('C');
    ASSERT_FALSE(netware_mode());
    const std::int32_t mark = 0x30000000;  // an access mark time: its low 16 bits are 0
    FileRecord record = saved("\\D\\X.DAT", mark);
    FileRecord changed = record;
    changed.last_save -= 2;

    struct Case {
        std::int32_t migrate;
        std::int32_t idle;  // now - the access mark's time
        const FileRecord* file;
        std::uint64_t expected;
    } cases[] = {
        {rule_never, 999 * day, &record, 0},
        {rule_on_demand, 999 * day, &record, 0},
        {rule_unused, 999 * day, &record, 0},
        {rule_always, 0, &record, 1000},
        {rule_always, 999 * day, &changed, 0},  // contents not saved yet
        {rule_on_change, 0, &record, 1000},
        {rule_on_change, -1, &record, 0},
        {7 * day, 7 * day, &record, 1000},
        {7 * day, 7 * day - 1, &record, 0},
        {-7 * day, 7 * day, &record, 1000},     // Every: the same measure here
        {-7 * day, 7 * day - 1, &record, 0},
    };
    for (const Case& c : cases) {
        set_migrate(c.migrate);
        set_migration_now(mark + c.idle);
        EXPECT_EQ(migration_candidate("X.DAT", "\\D\\X.DAT", *c.file), c.expected)
            << c.migrate << " idle " << c.idle;
    }

    // No file on disk, a file of no bytes, a name no rule covers.
    set_migrate(rule_always);
    EXPECT_EQ(migration_candidate("X.DAT", "\\D\\GONE.DAT", record), 0u);
    EXPECT_EQ(migration_candidate("EMPTY.DAT", "\\D\\EMPTY.DAT", saved("\\D\\EMPTY.DAT", mark)), 0u);
    EXPECT_EQ(migration_candidate("OTHER.DAT", "\\D\\X.DAT", record), 0u);
}

TEST_F(Migration, NetwareAccessDates) {
    // 15 March 1988 counts as midnight UTC of 13 March 1988.
    std::uint16_t march15 = static_cast<std::uint16_t>((8 << 9) | (3 << 5) | 15);
    EXPECT_EQ(netware_access_days(march15), 6646);
    EXPECT_EQ(netware_access_days(march15) * day, utc(1988, 3, 13));
    EXPECT_EQ(netware_access_days((0 << 9) | (1 << 5) | 1), 3652);  // 1 January 1980
    // No date: month - 1 and day - 1 as 16-bit unsigned values.
    EXPECT_EQ(netware_access_days(0), 3652 + 1992264 + 65535);
}

// A shell that answers every file scan through the root handle with a failure.
ShellBackend emulated = nullptr;
void failing_root_scans(ShellRegisters* r) {
    if (r->ah == NW_SERVER_SERVICES && r->ds_si && r->ds_si[2] == 0x0F && r->ds_si[5] == root_handle()) {
        r->al = NW_FAILURE;
        return;
    }
    ShellBackend mine = set_shell_backend(emulated);
    shell_interrupt(r);
    set_shell_backend(mine);
}

TEST_F(Migration, NetwareDriveIdleTimeFromTheLastAccessDate) {
    go_to('F');
    ASSERT_TRUE(netware_mode());
    set_host_access("f/D/X.DAT", utc(1988, 3, 15) + 15 * 3600);
    const std::int32_t now = utc(1988, 3, 15);  // two days after the access counts
    // Ten days since the access mark, which the idle time here does not use.
    FileRecord record = saved("\\D\\X.DAT", now - 10 * day);
    set_migration_now(now);

    struct Case {
        std::int32_t migrate;
        std::uint64_t expected;
    } cases[] = {
        {rule_on_change, 2000},
        {2 * day, 2000},
        {2 * day + 1, 0},
        {rule_always, 2000},
        {-1 * day, 2000},  // Every measures from the access mark, on every drive
    };
    for (const Case& c : cases) {
        set_migrate(c.migrate);
        EXPECT_EQ(migration_candidate("X.DAT", "\\D\\X.DAT", record), c.expected) << c.migrate;
    }
    FileRecord marked_now = saved("\\D\\X.DAT", now);
    set_migrate(-1 * day);
    EXPECT_EQ(migration_candidate("X.DAT", "\\D\\X.DAT", marked_now), 0u);

    // When the file's information cannot be scanned the idle time is 0: only
    // On Change makes it a candidate.
    emulated = set_shell_backend(failing_root_scans);
    set_migrate(rule_on_change);
    EXPECT_EQ(migration_candidate("X.DAT", "\\D\\X.DAT", record), 2000u);
    set_migrate(1);
    EXPECT_EQ(migration_candidate("X.DAT", "\\D\\X.DAT", record), 0u);
    set_shell_backend(emulated);
}

}  // namespace
