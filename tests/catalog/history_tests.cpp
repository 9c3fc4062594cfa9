// Archive Histories: their creation, drive records, and switching drives.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/catalog_files.h"
#include "catalog/catalog_keys.h"
#include "catalog/dir_numbers.h"
#include "catalog/name_field.h"
#include "catalog/rule_record.h"
#include "platform/dos/drives.h"
#include "platform/isam/isam.h"
#include "catalog_fixture.h"

namespace {

struct RuleRow {
    std::string dir, starname;
    std::int32_t checkpoint, save, migrate;
    bool operator==(const RuleRow&) const = default;
};

constexpr std::int32_t never = 0x7FFFFFFD, demand = 0x7FFFFFFF;

const std::vector<RuleRow> local_rules = {
    {"\\", "*.*", 0, 3628800, 7257600},
    {"\\OVX", "*.RVK", -1, demand, never},
    {"\\OVX", "TMP*", never, never, never},
    {"\\OVX", "COMMANDS", never, never, never},
};

const std::vector<RuleRow> server_rules = {
    {"\\", "DIRSTAMP.SYS", never, never, never},
    {"\\SYSTEM", "*.*", 0, 604800, demand},
    {"\\SYSTEM", "Q$*", never, never, never},
    {"\\SYSTEM", "NET$*", never, never, never},
    {"\\SYSTEM", "NET$B*.SYS", -1, demand, never},
    {"\\PUBLIC", "*.*", 0, 604800, demand},
    {"\\LOGIN", "*.*", 0, 3628800, demand},
    {"\\MAIL", "*.*", 0, 3628800, demand},
};

// Every rule of the open Archive History in the order it was stored, with a
// check that its key 19 entry repeats its record.
std::vector<RuleRow> stored_rules() {
    std::vector<std::pair<IsamPos, RuleRow>> rows;
    std::uint8_t key[key_rule_size];
    for (IsamPos pos = isam_first_key(key_rule, key); pos; pos = isam_next_key(key_rule, key)) {
        std::uint8_t bytes[rule_record_size];
        EXPECT_EQ(isam_read_record(file_rules, pos, bytes), 0);
        RuleRecord r;
        decode_rule_record(bytes, &r);
        std::uint8_t expected[key_rule_size];
        rule_key(r, false, expected);
        EXPECT_EQ(std::memcmp(key, expected, 16), 0);
        EXPECT_EQ(r.specificity, starname_specificity(from_name_field(r.starname)));
        const char* dir = dir_path(r.dir);
        rows.push_back({pos, {dir ? dir : "?", from_name_field(r.starname), r.checkpoint, r.save, r.migrate}});
    }
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<RuleRow> out;
    for (auto& row : rows) out.push_back(row.second);
    return out;
}

int drive_records() {
    std::uint8_t key[key_drive_size];
    int n = 0;
    for (IsamPos pos = isam_first_key(key_drive, key); pos; pos = isam_next_key(key_drive, key)) ++n;
    return n;
}

}  // namespace

TEST_F(CatalogTest, CreatesTheHistoryOfALocalDrive) {
    make_workstation();
    make_histories({'C'});
    for (const char* name : {"AVPA.RVK", "AVFC.RVK", "AVFH.RVK", "AVFS.RVK", "AVFT.RVK", "AVNX.RVK"})
        EXPECT_TRUE(std::filesystem::exists(host('C') + "/OVX/" + name)) << name;
    go_to('C');
    open_catalogs();
    const struct {
        int file, record_length;
    } files[] = {{2, 2}, {3, 36}, {4, 16}, {5, 28}, {6, 44}};
    for (const auto& f : files) EXPECT_EQ(isam_record_length(f.file), f.record_length) << f.file;
    const struct {
        int key, length;
    } keys[] = {{17, 2}, {18, 16}, {19, 20}, {20, 14}, {21, 2}};
    for (const auto& k : keys) EXPECT_EQ(isam_key_length(k.key), k.length) << k.key;

    EXPECT_EQ(stored_rules(), local_rules);
    EXPECT_EQ(drive_record().kind, 2);
    EXPECT_EQ(drive_record().number, 1);
    EXPECT_STREQ(drive_record().archive_id, "ARCH1");
    std::uint16_t number;
    EXPECT_TRUE(find_dir_entry("ARCH1:DATADISK", &number));
    EXPECT_TRUE(find_dir_entry("\\OVX", &number));
    expect_sound('C');
    expect_sound('D');
}

TEST_F(CatalogTest, CreatesTheHistoryOfAServerDrive) {
    make_workstation();
    make_histories({'D', 'F'});
    go_to('F');
    open_catalogs();
    std::vector<RuleRow> expected = local_rules;
    expected.insert(expected.end(), server_rules.begin(), server_rules.end());
    EXPECT_EQ(stored_rules(), expected);
    EXPECT_EQ(drive_record().kind, 20);
    EXPECT_STREQ(drive_record().server, "SERVER1");
    EXPECT_STREQ(drive_record().label, "LABEL1");
    std::uint16_t number;
    for (const char* path : {"ARCH1:SERVER1\\LABEL1", "ARCH1:SERVER1", "A"})
        EXPECT_TRUE(find_dir_entry(path, &number)) << path;

    // The same volume mapped to another letter keeps its drive record.
    int before = drive_record().number;
    close_catalogs();
    std::string text = "D=" + host('D') + ";G=" + host('F') + ",label=LABEL1,server=SERVER1,volume=SYS";
    std::string error;
    ASSERT_EQ(dos_set_drives(text.c_str(), &error), 0) << error;
    go_to('G');
    open_catalogs();
    EXPECT_EQ(drive_record().number, before);
    EXPECT_EQ(drive_record().letter, 'G');
    EXPECT_EQ(drive_records(), 2);
    expect_sound('F');
}

// A label of more than eight characters, and no label at all, find their
// drive records again.
TEST_F(CatalogTest, MatchesDriveRecordsByLabel) {
    map_drives(",label=DATADISK12");
    make_workstation();
    make_histories({'C', 'D'});
    go_to('C');
    open_catalogs();
    EXPECT_STREQ(drive_record().label, "DATADISK12");
    int c_number = drive_record().number;
    ASSERT_EQ(select_history_drive('D', 0), 1);
    EXPECT_STREQ(drive_record().label, "");
    int d_number = drive_record().number;
    EXPECT_NE(d_number, c_number);
    ASSERT_EQ(select_history_drive('C', 0), 1);
    EXPECT_EQ(drive_record().number, c_number);
    ASSERT_EQ(select_history_drive('D', 0), 1);
    EXPECT_EQ(drive_record().number, d_number);
    EXPECT_EQ(drive_records(), 2);
    EXPECT_TRUE(shown_messages().empty());
}

TEST_F(CatalogTest, SelectingADrive) {
    map_drives(",label=DATADISK", ";G=" + host('G'));
    make_workstation();
    make_histories({'C'});
    // D: a directory name file without the rest of an Archive History.
    std::ofstream(host('D') + "/OVX/AVPA.RVK") << "not a catalog";
    // F: "\OVX" cannot be made, a file of that name is in the way.
    std::ofstream(host('F') + "/OVX") << "in the way";
    go_to('C');
    open_catalogs();
    const struct {
        char letter;
        int create;
        int result;
        int message;  // 0: none
        char open;    // the drive whose Archive History is open afterwards
    } cases[] = {
        {'Q', 0, 0, 812, 'C'},  // not a drive
        {'D', 0, 0, 810, 'C'},  // damaged: shown, not fatal here
        {'F', 1, 0, 809, 'C'},  // cannot be made
        {'G', 0, 0, 805, 'C'},  // no Archive History
        {'G', 1, 1, 808, 'G'},  // made on request
        {'C', 0, 1, 0, 'C'},
        {'G', 0, 1, 0, 'G'},
    };
    for (const auto& c : cases) {
        shown_messages().clear();
        EXPECT_EQ(select_history_drive(c.letter, c.create), c.result) << c.letter;
        EXPECT_EQ(shown_messages(), c.message ? std::vector<int>{c.message} : std::vector<int>{}) << c.letter;
        EXPECT_EQ(archive_drive(), c.open) << c.letter;
    }
    EXPECT_EQ(drive_record().letter, 'G');
    expect_sound('G');
}

// A creation that fails half-way leaves no Archive History behind that would
// later look damaged.
TEST_F(CatalogTest, FailedCreationLeavesNothing) {
    make_workstation();
    make_histories({'C'});
    std::filesystem::create_directories(host('D') + "/OVX/AVFS.RVK");  // in the way of the third file
    go_to('C');
    open_catalogs();
    for (int attempt = 0; attempt < 2; ++attempt) {
        shown_messages().clear();
        EXPECT_EQ(select_history_drive('D', 1), 0);
        EXPECT_EQ(shown_messages(), std::vector<int>{809});
        EXPECT_EQ(archive_drive(), 'C');
    }
    for (const char* name : {"AVPA.RVK", "AVFC.RVK"})
        EXPECT_FALSE(std::filesystem::exists(host('D') + "/OVX/" + name)) << name;
}

// A protected local drive record with the label of a server volume is not
// that volume's: the program says how to repair it and makes a new record.
TEST_F(CatalogTest, ServerVolumeWithTheLabelOfAProtectedLocalDrive) {
    std::string local = "C=" + host('C') + ";D=" + host('D') + ";F=" + host('F') + ",label=LABEL1";
    std::string error;
    ASSERT_EQ(dos_set_drives(local.c_str(), &error), 0) << error;
    make_workstation();
    make_histories({'F', 'D'});
    go_to('F');
    open_catalogs();
    DriveRecord d = drive_record();
    d.protection = 1;
    std::uint8_t bytes[drive_record_size];
    encode_drive_record(d, bytes);
    ASSERT_EQ(isam_write_vrecord(file_workstation, drive_record_position(), bytes, drive_record_size), 0);
    close_catalogs();

    map_drives();  // F is now SYS of SERVER1, label LABEL1
    go_to('D');
    open_catalogs();
    ASSERT_EQ(select_history_drive('F', 0), 1);
    EXPECT_EQ(shown_messages(), std::vector<int>{814});
    EXPECT_EQ(drive_record().kind, 20);
    EXPECT_EQ(drive_record().number, 3);
}

TEST_F(CatalogTest, UsingADriveRecord) {
    make_workstation();
    make_histories({'C', 'D'});
    go_to('C');
    open_catalogs();
    const struct {
        int number, result;
        char open;
    } cases[] = {{2, 1, 'D'}, {9, 0, 'D'}, {1, 1, 'C'}, {1, 1, 'C'}};
    for (const auto& c : cases) {
        EXPECT_EQ(use_drive_record(c.number), c.result) << c.number;
        EXPECT_EQ(archive_drive(), c.open) << c.number;
        EXPECT_EQ(drive_record().letter, c.open) << c.number;
    }
}

TEST_F(CatalogTest, CreatingAgainKeepsTheHistory) {
    make_workstation();
    make_histories({'C'});
    go_to('C');
    open_catalogs();
    EXPECT_EQ(create_history(), 0);
    EXPECT_EQ(stored_rules(), local_rules);
}

// A drive that keeps its drive record while its Archive History is made anew
// (the old one removed, or the drive protected again): the new history holds
// the drive's root name as a first one does, local drive and server volume.
TEST_F(CatalogTest, ANewHistoryOfAKnownDriveHoldsItsRootName) {
    make_workstation();
    make_histories({'C', 'F'});
    const struct {
        char letter;
        const char* root;
    } cases[] = {{'C', "ARCH1:DATADISK"}, {'F', "ARCH1:SERVER1\\LABEL1"}};
    for (const auto& c : cases) {
        for (const char* name : {"AVPA.RVK", "AVFC.RVK", "AVFH.RVK", "AVFS.RVK", "AVFT.RVK", "AVNX.RVK"})
            std::filesystem::remove(host(c.letter) + "/OVX/" + name);
        go_to('D');
        open_workstation_catalog();
        shown_messages().clear();
        ASSERT_EQ(select_history_drive(c.letter, 1), 1) << c.letter;
        EXPECT_EQ(shown_messages(), std::vector<int>{808}) << c.letter;
        EXPECT_EQ(drive_records(), 2) << c.letter;
        std::uint16_t number;
        EXPECT_TRUE(find_dir_entry(c.root, &number)) << c.root;
        expect_sound(c.letter);
    }
}
