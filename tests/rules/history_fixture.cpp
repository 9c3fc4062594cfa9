/*
 * Builds an empty four-file history for a test, reads its index back, and makes paths whose hashes
 * collide on purpose. SetUp creates the files in a fresh temporary directory, and the test then
 * fills them through dir_number and add_own_rule. TearDown closes the files, walks each one from
 * disk and deletes the directory. The open_ flag links these steps, so closing and checking happen
 * once per test.
 */
#include "history_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "catalog/catalog_files.h"
#include "catalog/catalog_keys.h"
#include "catalog/dir_numbers.h"
#include "catalog/name_field.h"
#include "platform/isam/isam.h"
#include "platform/isam/isam_walk.h"
#include "shell/messages.h"

namespace {

constexpr int growth = 1048;

struct Shape {
    int file;
    const char* name;
};
// The names must match those SetUp creates, since the walk reopens each file by name. The index
// members have no entry because they live inside AVNX.RVK.
const Shape shapes[] = {
    {file_dir_names, "AVPA.RVK"},
    {file_rules, "AVFC.RVK"},
    {file_file_records, "AVFS.RVK"},
    {file_history_index, "AVNX.RVK"},
};

}  // namespace

void HistoryTest::SetUp() {
    forward_storage_messages();
    // Static, so the kit is initialised once per process however many tests run. It is set only
    // after success, because a failed ASSERT leaves SetUp early.
    static bool kit_ready = false;
    if (!kit_ready) {
        ASSERT_EQ(isam_init(6, 32, 4), 0);
        kit_ready = true;
    }
    // A writable array, because mkdtemp replaces the X's in place.
    char pattern[] = "/tmp/ovx-rules-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    auto path = [&](const char* name) { return dir_ + "/" + name; };
    ASSERT_EQ(isam_create_data(file_dir_names, path("AVPA.RVK").c_str(), dir_name_fixed_size, growth,
                               ISAM_PERMANENT | ISAM_VARIABLE), 0);
    ASSERT_EQ(isam_create_data(file_rules, path("AVFC.RVK").c_str(), rule_record_size, growth, ISAM_PERMANENT), 0);
    ASSERT_EQ(isam_create_data(file_file_records, path("AVFS.RVK").c_str(), file_record_size, growth,
                               ISAM_PERMANENT), 0);
    ASSERT_EQ(isam_create_index(file_history_index, path("AVNX.RVK").c_str(), key_dir_size, 0, 0, 9, growth,
                                ISAM_PERMANENT), 0);
    ASSERT_EQ(isam_create_member(file_history_index, key_dir_child_size, 0, 0, 1), 0);
    ASSERT_EQ(isam_create_member(file_history_index, key_rule_size, 0, 1, 2), 0);
    ASSERT_EQ(isam_create_member(file_history_index, key_file_size, 0, 0, 3), 0);
    ASSERT_EQ(isam_create_member(file_history_index, key_file_set_size, 0, 0, 4), 0);
    open_ = true;
    // Paths remembered from an earlier test's history would otherwise be answered from memory.
    forget_dir_numbers();
}

// A test may call this itself; TearDown's later call then returns at once. Every file is closed
// before the first walk.
void HistoryTest::close_and_check() {
    if (!open_) return;
    for (const Shape& s : shapes) EXPECT_EQ(isam_close(s.file, 0), 0) << s.name;
    forget_dir_numbers();
    open_ = false;
    for (const Shape& s : shapes) {
        std::string faults;
        IsamWalker walker;
        walker.fault = [&](const char* text) { faults += std::string(text) + "\n"; };
        EXPECT_EQ(isam_walk((dir_ + "/" + s.name).c_str(), walker), 0) << s.name << ": " << faults;
    }
}

void HistoryTest::TearDown() {
    close_and_check();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

std::vector<std::pair<std::uint16_t, std::uint32_t>> HistoryTest::dir_entries() {
    std::vector<std::pair<std::uint16_t, std::uint32_t>> out;
    std::uint8_t key[key_dir_size];
    // Position 0 ends the loop. The number is stored low byte first: bytes 44 and 1 give 44 + 256
    // = 300.
    for (IsamPos pos = isam_first_key(key_dir, key); pos; pos = isam_next_key(key_dir, key))
        out.emplace_back(static_cast<std::uint16_t>(key[0] | key[1] << 8), pos);
    return out;
}

std::vector<HistoryTest::Child> HistoryTest::child_entries() {
    std::vector<Child> out;
    std::uint8_t key[key_dir_child_size];
    // Bytes 0-1 hold the parent, 2-13 the name and 14-15 the own number.
    for (IsamPos pos = isam_first_key(key_dir_child, key); pos; pos = isam_next_key(key_dir_child, key))
        out.push_back({static_cast<std::uint16_t>(key[0] | key[1] << 8), from_name_field(key + 2),
                       static_cast<std::uint16_t>(key[14] | key[15] << 8)});
    return out;
}

// Registers dir if it is new. The returned position lets a test rewrite the record in place.
std::uint32_t HistoryTest::add_own_rule(const char* dir, const char* name, std::int32_t checkpoint,
                                        std::int32_t save, std::int32_t migrate) {
    RuleRecord rule;
    rule.dir = dir_number(dir);
    to_name_field(name, rule.starname);
    rule.checkpoint = checkpoint;
    rule.save = save;
    rule.migrate = migrate;
    IsamPos pos = isam_new_record(file_rules);
    std::uint8_t bytes[rule_record_size];
    encode_rule_record(rule, bytes);
    EXPECT_EQ(isam_write_record(file_rules, pos, bytes), 0);
    std::uint8_t key[key_rule_size];
    rule_key(rule, true, key);
    EXPECT_EQ(isam_add_key(key_rule, key, pos, 0), 0);
    return pos;
}

std::string path_with_hash(std::uint16_t hash, int n) {
    // Names of sixteen pseudo-random letters spread evenly over every hash.
    std::uint32_t seed = 12345;
    for (;;) {
        char path[18] = "\\";
        for (int i = 1; i < 17; ++i) {
            seed = seed * 1103515245u + 12345u;
            path[i] = static_cast<char>('A' + (seed >> 16) % 26);
        }
        path[17] = '\0';
        // n drops only on a matching hash, so n = 1 skips one match and returns the second.
        if (path_hash(path) == hash && n-- == 0) return path;
    }
}

std::vector<std::string> paths_of_one_hash(int count) {
    std::vector<std::string> paths;
    const int sum = 7 * 'M';
    for (char x = 'A'; x <= 'Z'; ++x)
        for (char y = 'A'; y <= 'Z'; ++y) {
            // Solves 4x + 2y + z = 539 for z and keeps only capital letters. The first path is
            // \QDYY: 272 + 178 + 89 = 539.
            const int z = sum - 4 * x - 2 * y;
            if (z < 'A' || z > 'Z' || static_cast<int>(paths.size()) == count) continue;
            paths.push_back(std::string("\\Q") + x + y + static_cast<char>(z));
        }
    return paths;
}
