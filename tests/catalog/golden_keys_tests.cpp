// Key values byte for byte: what each builder writes, and what the catalogs
// made here hold in their indexes (key lengths, duplicates, the record
// position that follows a key with duplicates, high byte first).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/catalog_files.h"
#include "catalog/catalog_keys.h"
#include "catalog/dir_numbers.h"
#include "catalog/name_field.h"
#include "catalog/rule_record.h"
#include "platform/isam/isam.h"
#include "catalog_fixture.h"
#include "golden_bytes.h"

namespace {

RuleRecord rule_of(std::uint16_t dir, const char* starname, std::int16_t specificity) {
    RuleRecord r;
    r.dir = dir;
    to_name_field(starname, r.starname);
    r.specificity = specificity;
    r.checkpoint = -1;  // values never reach the key
    r.save = 3628800;
    return r;
}

Bytes high_first(IsamPos pos) {
    return {static_cast<std::uint8_t>(pos >> 24), static_cast<std::uint8_t>(pos >> 16),
            static_cast<std::uint8_t>(pos >> 8), static_cast<std::uint8_t>(pos)};
}

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes b;
    for (const Bytes& p : parts) b.insert(b.end(), p.begin(), p.end());
    return b;
}

}  // namespace

// Each builder writes exactly its key's length and nothing after it.
TEST(GoldenKeys, Builders) {
    const struct {
        const char* name;
        void (*build)(std::uint8_t* out);
        Bytes want;
    } cases[] = {
        {"key 7: drive 1", [](std::uint8_t* k) { number_key(1, k); }, {0x01, 0x00}},
        {"key 17: directory number above 32767", [](std::uint8_t* k) { number_key(65520, k); }, {0xF0, 0xFF}},
        {"key 12: start of a volume's entries", [](std::uint8_t* k) { volume_contents_key(5, 0, 0, k); },
         {0x05, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {"key 13: name with extension, no terminator", [](std::uint8_t* k) { volume_name_key("TAPE0001.ARC", k); },
         txt("TAPE0001.ARC", 12)},
        {"key 13: short name", [](std::uint8_t* k) { volume_name_key("ARCH1", k); }, txt("ARCH1", 12)},
        {"key 13: long name cut", [](std::uint8_t* k) { volume_name_key("ABCDEFGHIJKLMN", k); },
         txt("ABCDEFGHIJKL", 12)},
        {"key 10: shorter than the reference",
         [](std::uint8_t* k) {
             const std::uint8_t ref[10] = {'R', '0', '1', 0, 0, 0, 0, 0, 0, 9};
             rotation_key(ref, 4, k);
         },
         {'R', '0', '1', 0x00}},
        {"key 18: \\OVX under the root", [](std::uint8_t* k) { dir_child_key(92, "OVX", 0x1234, k); },
         concat({{0x5C, 0x00}, txt("OVX", 12), {0x34, 0x12}})},
        {"key 18: a drive's root name, 12-character leaf",
         [](std::uint8_t* k) { dir_child_key(65, "RCH1:SERVER1", 0x9ABC, k); },
         concat({{0x41, 0x00}, txt("RCH1:SERVER1", 12), {0xBC, 0x9A}})},
        {"key 19: a file's own rule keeps its name",
         [](std::uint8_t* k) { rule_key(rule_of(92, "README", 0), true, k); },
         concat({{0x5C, 0x00}, txt("README", 12), {0x00, 0x00}, {0x00, 0x00, 0x00, 0x00}})},
        {"key 19: a default rule with a 12-character starname",
         [](std::uint8_t* k) { rule_key(rule_of(92, "DIRSTAMP.SYS", 11), false, k); },
         concat({{0x5C, 0x00}, txt("", 12), {0x0B, 0x00}, {0x00, 0x00, 0x00, 0x00}})},
        {"key 19: search start of a directory's default rules",
         [](std::uint8_t* k) { rule_search_key(65520, nullptr, 0, k); },
         concat({{0xF0, 0xFF}, txt("", 12), {0x00, 0x00, 0x00, 0x00, 0x00, 0x00}})},
        {"key 19: search start of a file's own rule",
         [](std::uint8_t* k) { rule_search_key(92, "AUTOEXEC.BAT", 0, k); },
         concat({{0x5C, 0x00}, txt("AUTOEXEC.BAT", 12), {0x00, 0x00, 0x00, 0x00, 0x00, 0x00}})},
        {"key 20: name without extension", [](std::uint8_t* k) { file_key(0x0102, "README", k); },
         concat({{0x02, 0x01}, txt("README", 12)})},
    };
    for (const auto& c : cases) {
        Bytes out(24, 0xEE);
        c.build(out.data());
        Bytes want = c.want;
        want.resize(24, 0xEE);
        EXPECT_EQ(first_difference(out, want), "") << c.name;
    }
}

// Drive C gets a label of its own here: the catalog layer keeps the archive
// drive's record in memory after its files are closed, and a later test on a
// new Workstation Catalog must not find this one's record there.
class GoldenOnDisk : public CatalogTest {
protected:
    void SetUp() override {
        CatalogTest::SetUp();
        map_drives(",label=GOLDEN01");
    }
};

// The drive records and directory entries that making an Archive History
// writes, as the engines read them.
TEST_F(GoldenOnDisk, DriveRecordsAndRootDirectory) {
    make_workstation();
    make_histories({'F', 'C'});
    const struct {
        char letter;
        Bytes want;
    } drives[] = {
        {'F', image(78, 0,
                    {{0, {0x14, 0x00, 0x00, 0x00, 0x01, 0x00, 'F'}},
                     {7, txt("ARCH1", 9)},
                     {16, txt("LABEL1", 13)},
                     {29, txt("SERVER1", 49)}})},
        {'C', image(78, 0,
                    {{0, {0x02, 0x00, 0x00, 0x00, 0x02, 0x00, 'C'}},
                     {7, txt("ARCH1", 9)},
                     {16, txt("GOLDEN01", 13)}})},
    };
    for (const auto& d : drives) {
        go_to(d.letter);
        open_catalogs();
        IsamPos pos = drive_record_position();
        ASSERT_NE(pos, 0u) << d.letter;
        EXPECT_EQ(isam_vrecord_length(file_workstation, pos), drive_record_size) << d.letter;
        Bytes stored(drive_record_size);
        ASSERT_EQ(isam_read_vrecord(file_workstation, pos, stored.data(), drive_record_size), 0);
        EXPECT_EQ(first_difference(stored, d.want), "") << d.letter;

        // The root directory: number 92, a 4-byte record with flag bit 0 clear.
        std::uint8_t key[key_dir_child_size];
        number_key(92, key);
        IsamPos root = isam_find_equal(key_dir, key);
        ASSERT_NE(root, 0u);
        ASSERT_EQ(isam_vrecord_length(file_dir_names, root), 4);
        std::uint8_t record[4];
        ASSERT_EQ(isam_read_vrecord(file_dir_names, root, record, 4), 0);
        EXPECT_EQ(record[0] & 1, 0);
        EXPECT_EQ(record[2], '\\');
        EXPECT_EQ(record[3], 0);

        // \OVX is the root's child OVX.
        std::uint16_t ovx = find_dir_number("\\OVX");
        ASSERT_NE(ovx, 0);
        Bytes start = concat({{0x5C, 0x00}, txt("OVX", 12), {0x00, 0x00}});
        Bytes found(key_dir_child_size);
        ASSERT_NE(isam_find_ge(key_dir_child, start.data(), found.data()), 0u);
        Bytes want = concat({{0x5C, 0x00}, txt("OVX", 12), {static_cast<std::uint8_t>(ovx), static_cast<std::uint8_t>(ovx >> 8)}});
        EXPECT_EQ(first_difference(found, want), "");
        close_catalogs();
    }
}

// Key 19 entries end in their record position, most significant byte first;
// the two \OVX rules of specificity 3 share their first 16 bytes and follow
// each other by position.
TEST_F(GoldenOnDisk, RuleKeysEndInTheirPosition) {
    make_workstation();
    make_histories({'C'});
    open_catalogs();
    std::uint8_t key[key_rule_size];
    IsamPos root_rule = 0;
    Bytes root_key;
    std::vector<IsamPos> weight_3;
    for (IsamPos pos = isam_first_key(key_rule, key); pos; pos = isam_next_key(key_rule, key)) {
        Bytes k(key, key + key_rule_size);
        EXPECT_EQ(first_difference(Bytes(k.begin() + 16, k.end()), high_first(pos)), "") << pos;
        if (k[0] == 0x5C && k[1] == 0) {
            root_rule = pos;
            root_key = k;
        }
        if (k[14] == 3) weight_3.push_back(pos);
    }
    ASSERT_NE(root_rule, 0u);
    EXPECT_EQ(first_difference(root_key, concat({{0x5C, 0x00}, txt("", 12), {0x00, 0x00}, high_first(root_rule)})), "");
    ASSERT_EQ(weight_3.size(), 2u);
    EXPECT_LT(weight_3[0], weight_3[1]);
}

// Only key 19 takes one value for several records; every other key of both
// catalogs refuses a second record with a value it holds.
TEST_F(GoldenOnDisk, KeyLengthsAndDuplicates) {
    make_workstation();
    make_histories({'C'});
    open_catalogs();
    const struct {
        int key, length;
        bool duplicates;
    } keys[] = {
        {7, 2, false},  {8, 2, false},  {11, 2, false}, {12, 6, false}, {13, 12, false}, {17, 2, false},
        {18, 16, false}, {19, 20, true}, {20, 14, false}, {21, 2, false},
    };
    for (const auto& k : keys) {
        EXPECT_EQ(isam_key_length(k.key), k.length) << k.key;
        Bytes value(static_cast<std::size_t>(k.length), 0x7E);
        ASSERT_EQ(isam_add_key(k.key, value.data(), 0x7E00, 0), 0) << k.key;
        EXPECT_EQ(isam_add_key(k.key, value.data(), 0x7F00, 0), k.duplicates ? 0 : ISAM_KEY_EXISTS) << k.key;
    }
    EXPECT_EQ(isam_key_length(9), 2);
}

// The Workstation Catalog's index holds keys 7 to 13, the Archive History's
// keys 17 to 26 (nine member slots, the last five undefined): the file
// numbers inside stay taken, the next ones are free.
TEST_F(GoldenOnDisk, MemberSlotsOfTheIndexes) {
    make_workstation();
    make_histories({'C'});
    open_catalogs();
    const struct {
        int number, result;
    } numbers[] = {{13, ISAM_BAD_FILE_NUMBER}, {14, 0}, {26, ISAM_BAD_FILE_NUMBER}, {27, 0}};
    for (const auto& n : numbers) {
        std::string path = root + "/scratch" + std::to_string(n.number);
        EXPECT_EQ(isam_create_data(n.number, path.c_str(), 16, 1048, ISAM_PERMANENT), n.result) << n.number;
        if (n.result == 0) isam_close(n.number, 0);
    }
    for (int key = 22; key <= 26; ++key) EXPECT_EQ(isam_key_length(key), 0) << key;
}
