// The bytes a fixed piece of work leaves in the files, against digests taken
// with the kit before its node access, growth and write path were made
// faster: how the kit reaches the disk may change, what it leaves there may
// not. The work touches every part of the format: records taken from the end
// and from the delete chain, growth by the step, a unique key and a member
// with duplicates splitting up to new roots, keys deleted, variable spaces
// cut, merged and found again in the space index; once unshared (changed in
// place) and once shared (writes of many calls, one undone, and writes of one
// call each).
#include <array>
#include <cstdint>
#include <filesystem>
#include <cstring>
#include <random>
#include <string>

#include "platform/le.h"
#include "isam_fixture.h"

namespace {

constexpr int data_file = 1, index_file = 2, var_file = 5;   // key 3: the member with duplicates
constexpr int record_length = 28, key_length = 14, member_length = 10;

std::uint64_t digest(const std::string& file) {
    std::vector<unsigned char> b = file_bytes(file);
    std::uint64_t h = 14695981039346656037ull ^ b.size();
    for (unsigned char c : b) h = (h ^ c) * 1099511628211ull;
    return h;
}

struct Digests {
    std::uint64_t data, index, vars;
};

void work(const std::string& dir, int mode, Digests* out) {
    std::filesystem::create_directories(dir);
    const std::string data = dir + "/s.dat", index = dir + "/s.idx", vars = dir + "/s.var";
    ASSERT_EQ(isam_create_data(data_file, data.c_str(), record_length, 1048, ISAM_PERMANENT), 0);
    ASSERT_EQ(isam_create_index(index_file, index.c_str(), key_length, 0, 0, 1, 1048, ISAM_PERMANENT), 0);
    ASSERT_EQ(isam_create_member(index_file, member_length, 0, 1, 1), 0);
    ASSERT_EQ(isam_create_data(var_file, vars.c_str(), 64, 4096, ISAM_PERMANENT | ISAM_VARIABLE), 0);
    ASSERT_EQ(isam_close(data_file, 0), 0);
    ASSERT_EQ(isam_close(index_file, 0), 0);
    ASSERT_EQ(isam_close(var_file, 0), 0);
    ASSERT_EQ(isam_open(data_file, data.c_str(), mode), 0);
    ASSERT_EQ(isam_open(index_file, index.c_str(), mode), 0);
    ASSERT_EQ(isam_open(var_file, vars.c_str(), mode | ISAM_VARIABLE), 0);

    const bool shared = mode & ISAM_SHARED;
    const int files[] = {data_file, index_file, var_file};
    std::mt19937 rng(20270102);
    std::vector<IsamPos> records, spaces;
    std::vector<std::array<unsigned char, key_length>> keys;
    unsigned char rec[record_length] = {}, key[key_length] = {}, member[member_length] = {};
    unsigned char text[700];
    auto saved_records = records;   // as they were when the write in progress began
    auto saved_spaces = spaces;
    auto saved_keys = keys;
    for (int i = 0; i < (shared ? 4100 : 6000); ++i) {
        // Writes of 100 calls, every seventh of them undone; the rest of the
        // work as writes of one call each.
        const bool batched = shared && i < 4000;
        if (batched && i % 100 == 0) {
            ASSERT_EQ(isam_begin_write(files, 3), 0);
            saved_records = records;
            saved_spaces = spaces;
            saved_keys = keys;
        }
        for (auto& b : key) b = static_cast<unsigned char>(rng());
        std::memcpy(rec, key, key_length);
        std::memcpy(member, key + 2, member_length);
        member[0] = static_cast<unsigned char>(i % 7);   // many equal values
        IsamPos pos = isam_new_record(data_file);
        ASSERT_NE(pos, 0u);
        ASSERT_EQ(isam_write_record(data_file, pos, rec), 0);
        ASSERT_EQ(isam_add_key(index_file, key, pos, 0), 0);
        ASSERT_EQ(isam_add_key(index_file + 1, member, pos, 0), 0);
        records.push_back(pos);
        keys.push_back({});
        std::memcpy(keys.back().data(), key, key_length);

        int length = 1 + static_cast<int>(rng() % 600);
        std::memset(text, i & 0xFF, sizeof text);
        IsamPos v = isam_new_vrecord(var_file, length);
        ASSERT_NE(v, 0u);
        ASSERT_EQ(isam_write_vrecord(var_file, v, text, length - static_cast<int>(rng() % (length / 4 + 1))), 0);
        spaces.push_back(v);

        if (i % 5 == 4) {   // a record, its keys and a space go again
            std::size_t j = rng() % records.size();
            std::memcpy(member, keys[j].data() + 2, member_length);
            ASSERT_EQ(isam_read_record(data_file, records[j], rec), 0);
            ASSERT_EQ(isam_delete_unique_key(index_file, keys[j].data()), records[j]);
            ASSERT_EQ(isam_free_record(data_file, records[j]), 0);
            records.erase(records.begin() + static_cast<long>(j));
            keys.erase(keys.begin() + static_cast<long>(j));
            std::size_t s = rng() % spaces.size();
            ASSERT_EQ(isam_free_vrecord(var_file, spaces[s]), 0);
            spaces.erase(spaces.begin() + static_cast<long>(s));
        }
        if (batched && i % 100 == 99) {
            ASSERT_EQ(isam_end_write(i % 700 != 699), 0);
        }
        if (batched && i % 700 == 699) {   // what the undone write did is forgotten here too
            records = saved_records;
            spaces = saved_spaces;
            keys = saved_keys;
        }
    }
    ASSERT_EQ(isam_close(data_file, 0), 0);
    ASSERT_EQ(isam_close(index_file, 0), 0);
    ASSERT_EQ(isam_close(var_file, 0), 0);
    *out = Digests{digest(data), digest(index), digest(vars)};
}

class SameBytesTest : public IsamTest {};

TEST_F(SameBytesTest, TheSameWorkLeavesTheSameBytesAsBefore) {
    struct Case {
        const char* name;
        int mode;
        Digests expected;
    };
    const Case cases[] = {
        {"unshared", ISAM_PERMANENT, {0x3adf852d2c0c88e0ull, 0x9100615bf19c2f96ull, 0x41c8257f40930e00ull}},
        {"shared", ISAM_PERMANENT | ISAM_SHARED, {0x136752d6b126752dull, 0xa9b01ded1f5d007full, 0x329ab9c8be95be39ull}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Digests got{};
        const std::string dir = path(c.name);
        work(dir, c.mode, &got);
        for (const char* file : {"/s.dat", "/s.idx", "/s.var"}) EXPECT_TRUE(faults(dir + file).empty()) << file;
        EXPECT_EQ(got.data, c.expected.data);
        EXPECT_EQ(got.index, c.expected.index);
        EXPECT_EQ(got.vars, c.expected.vars);
    }
}

}  // namespace
