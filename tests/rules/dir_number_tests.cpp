// Directory numbers on a small Archive History.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "catalog/catalog_files.h"
#include "catalog/dir_numbers.h"
#include "catalog/report.h"
#include "platform/isam/isam.h"
#include "shell/messages.h"
#include "history_fixture.h"

namespace {

// A directory record and its key 17 entry under number, written as another
// program would, past this program's table of known paths.
void enter(std::uint16_t number, const std::string& bytes) {
    IsamPos pos = isam_new_vrecord(file_dir_names, static_cast<int>(bytes.size()));
    ASSERT_NE(pos, 0u);
    ASSERT_EQ(isam_write_vrecord(file_dir_names, pos, bytes.data(), static_cast<int>(bytes.size())), 0);
    std::uint8_t key[2] = {static_cast<std::uint8_t>(number), static_cast<std::uint8_t>(number >> 8)};
    ASSERT_EQ(isam_add_key(key_dir, key, pos, 0), 0);
}

using DirNumbers = HistoryTest;

TEST_F(DirNumbers, RegisteringADeepPathRegistersItsParentsFirstRecordThenKeys) {
    std::uint16_t ab = dir_number("\\A\\B");
    std::uint16_t a = find_dir_number("\\A");
    std::uint16_t root = find_dir_number("\\");
    EXPECT_EQ(root, 92);
    EXPECT_EQ(a, path_hash("\\A"));
    EXPECT_EQ(ab, path_hash("\\A\\B"));

    // The path's own record comes first, then its parent's, then the root's.
    auto entries = dir_entries();
    ASSERT_EQ(entries.size(), 3u);
    auto pos_of = [&](std::uint16_t n) {
        for (auto& e : entries)
            if (e.first == n) return e.second;
        return 0u;
    };
    EXPECT_LT(pos_of(ab), pos_of(a));
    EXPECT_LT(pos_of(a), pos_of(root));

    // Key 18: \A under the root, B under \A; the root has none.
    auto children = child_entries();
    ASSERT_EQ(children.size(), 2u);
    for (const auto& c : children) {
        if (c.own == a) {
            EXPECT_EQ(c.parent, root);
            EXPECT_EQ(c.name, "A");
        } else {
            EXPECT_EQ(c.own, ab);
            EXPECT_EQ(c.parent, a);
            EXPECT_EQ(c.name, "B");
        }
    }

    EXPECT_STREQ(dir_path(ab), "\\A\\B");
    EXPECT_STREQ(dir_path(root), "\\");
    // Once registered, the number is found again and nothing more is added.
    EXPECT_EQ(dir_number("\\A\\B"), ab);
    EXPECT_EQ(dir_number("\\A"), a);
    EXPECT_EQ(dir_entries().size(), 3u);
}

TEST_F(DirNumbers, UnknownPathsAndNumbersChangeNothing) {
    dir_number("\\KNOWN");
    EXPECT_EQ(find_dir_number("\\OTHER"), 0);
    EXPECT_EQ(find_dir_number("\\known"), 0);  // comparison is exact
    std::uint16_t n = 1;
    EXPECT_FALSE(find_dir_entry("\\OTHER", &n));
    EXPECT_EQ(n, 0);
    EXPECT_EQ(dir_path(12345), nullptr);
    std::string too_long(200, 'X');
    EXPECT_EQ(find_dir_number(too_long.c_str()), 0);
    EXPECT_EQ(dir_entries().size(), 2u);
}

TEST_F(DirNumbers, CollidingPathsTakeTheNextProbe) {
    std::uint16_t h = path_hash("\\DATA");
    std::string twin = path_with_hash(h);
    std::string triplet = path_with_hash(h, 1);
    EXPECT_EQ(dir_number("\\DATA"), h);
    int k = 0;
    std::uint16_t second = next_probe(h, &k);
    std::uint16_t third = next_probe(second, &k);
    EXPECT_EQ(dir_number(twin.c_str()), second);
    EXPECT_EQ(dir_number(triplet.c_str()), third);
    EXPECT_EQ(find_dir_number(twin.c_str()), second);
    EXPECT_EQ(find_dir_number("\\DATA"), h);
    EXPECT_STREQ(dir_path(third), triplet.c_str());
}

TEST_F(DirNumbers, AProbeAtZeroGoesOnWithThreeThenDoubles) {
    std::string p0 = path_with_hash(0, 0);
    std::string p1 = path_with_hash(0, 1);
    std::string p2 = path_with_hash(0, 2);
    EXPECT_EQ(dir_number(p0.c_str()), 0);
    EXPECT_EQ(dir_number(p1.c_str()), 3);
    // 0 and 3 are taken: 3 doubles to 6.
    EXPECT_EQ(dir_number(p2.c_str()), 6);
    // A path whose number is 0 is told apart from an unknown one.
    std::uint16_t n = 99;
    EXPECT_TRUE(find_dir_entry(p0.c_str(), &n));
    EXPECT_EQ(n, 0);
    EXPECT_STREQ(dir_path(0), p0.c_str());
}

TEST_F(DirNumbers, PathsAnotherProgramRegisteredMeanwhileAreFound) {
    dir_number("\\A");
    std::uint16_t h = path_hash("\\OTHER");
    enter(h, std::string("\0\0\\OTHER\0", 9));
    EXPECT_EQ(find_dir_number("\\OTHER"), h);
    EXPECT_STREQ(dir_path(h), "\\OTHER");
    // A path of the same hash goes past it, as the other program's would.
    std::string twin = path_with_hash(h);
    EXPECT_EQ(find_dir_number(twin.c_str()), 0);
    int k = 0;
    std::uint16_t second = next_probe(h, &k);
    std::uint16_t third = next_probe(second, &k);
    std::string triplet = path_with_hash(h, 1);
    enter(second, std::string("\0\0", 2) + triplet + std::string(1, '\0'));
    // The number the twin would have taken is now the triplet's.
    EXPECT_EQ(dir_number(twin.c_str()), third);
    EXPECT_EQ(find_dir_number(triplet.c_str()), second);
}

TEST_F(DirNumbers, PathsFarAlongTheirSequenceKeepTheirNumbersWhenReadAgain) {
    // Forty paths of one hash: the later ones lie past the probes read from
    // disk, so they are registered through the table of known paths.
    const std::vector<std::string> twins = paths_of_one_hash(40);
    const int n = static_cast<int>(twins.size());
    ASSERT_EQ(n, 40);
    std::vector<std::uint16_t> sequence;
    int k = 0;
    for (std::uint16_t h = path_hash(twins[0].c_str()); static_cast<int>(sequence.size()) < n;
         h = next_probe(h, &k))
        // The root has its own number; a number met again is taken already.
        if (h != 92 && std::find(sequence.begin(), sequence.end(), h) == sequence.end()) sequence.push_back(h);
    for (int i = 0; i < n - 2; ++i) EXPECT_EQ(dir_number(twins[i].c_str()), sequence[i]) << i;
    // Another program registers one (key 17 alone) while the table is read.
    enter(sequence[n - 2], std::string("\0\0", 2) + twins[n - 2] + std::string(1, '\0'));
    EXPECT_EQ(dir_number(twins[n - 1].c_str()), sequence[n - 1]);
    EXPECT_EQ(find_dir_number(twins[n - 2].c_str()), sequence[n - 2]);

    // Opened again: found through key 18, the one without it through the table.
    forget_dir_numbers();
    for (int i = 0; i < n; ++i) EXPECT_EQ(find_dir_number(twins[i].c_str()), sequence[i]) << i;
    EXPECT_STREQ(dir_path(sequence[n - 1]), twins[n - 1].c_str());
    forget_dir_numbers();
    EXPECT_STREQ(dir_path(sequence[n - 2]), twins[n - 2].c_str());
    EXPECT_EQ(dir_number("\\Q\\SUB"), path_hash("\\Q\\SUB"));
    EXPECT_EQ(dir_entries().size(), static_cast<size_t>(n + 3));  // the root, \Q and \Q\SUB
}

TEST_F(DirNumbers, LeafNamesAndRootNames) {
    // The leaf is cut to 12 characters in key 18; the record keeps the whole path.
    std::uint16_t n = dir_number("\\ABCDEFGHIJKLMNOP");
    EXPECT_STREQ(dir_path(n), "\\ABCDEFGHIJKLMNOP");
    // A drive's root name: its parent is the part before the last backslash,
    // and a name with no backslash after its first character has that
    // character as its parent.
    std::uint16_t label = dir_number("ARCH1:SERVER1\\LABEL1");
    std::uint16_t server = find_dir_number("ARCH1:SERVER1");
    std::uint16_t letter = find_dir_number("A");
    EXPECT_NE(server, 0);
    EXPECT_NE(letter, 0);
    bool saw_cut = false, saw_label = false, saw_server = false;
    for (const auto& c : child_entries()) {
        if (c.own == n) saw_cut = c.name == "ABCDEFGHIJKL" && c.parent == 92;
        if (c.own == label) saw_label = c.name == "LABEL1" && c.parent == server;
        if (c.own == server) saw_server = c.name == "RCH1:SERVER1" && c.parent == letter;
    }
    EXPECT_TRUE(saw_cut);
    EXPECT_TRUE(saw_label);
    EXPECT_TRUE(saw_server);
}

}  // namespace

namespace {

void print_message(int, int, const char* line) { std::fprintf(stderr, "[%s]\n", line); }


using DirNumbersDeathTest = HistoryTest;

TEST_F(DirNumbersDeathTest, ACorruptDirectoryRecordEndsTheProgramWithItsMessage) {
    struct Case {
        std::string record;
        const char* message;
    } cases[] = {
        {std::string("\0\0\\ABC", 6), "810: Corrupt Archive History! Use ZEVEZERI to recover!"},  // no terminator
        {std::string("\0", 1), "810: Corrupt Archive History!"},                                  // too short
        {std::string("\0\0", 2) + std::string(140, 'A') + std::string(1, '\0'),
         "2153: Unexpected internal error. "},  // longer than the work buffer
    };
    for (const Case& c : cases) {
        EXPECT_EXIT(
            {
                install_message_handler(print_message);
                enter(path_hash("\\ABC"), c.record);
                find_dir_number("\\ABC");
            },
            ::testing::ExitedWithCode(0), c.message);
        EXPECT_EXIT(
            {
                install_message_handler(print_message);
                enter(path_hash("\\ABC"), c.record);
                dir_path(path_hash("\\ABC"));
            },
            ::testing::ExitedWithCode(0), c.message);
    }
}

// Every number but `free_number` (none when -1) holds the root: one record
// under every key 17 entry, which no registration leaves but which is all that
// the probes read.
void fill_numbers_but(int free_number) {
    const std::string root("\0\0\\\0", 4);
    IsamPos pos = isam_new_vrecord(file_dir_names, static_cast<int>(root.size()));
    ASSERT_NE(pos, 0u);
    ASSERT_EQ(isam_write_vrecord(file_dir_names, pos, root.data(), static_cast<int>(root.size())), 0);
    for (int n = 0; n < dir_number_count; ++n) {
        if (n == free_number) continue;
        std::uint8_t key[2] = {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8)};
        ASSERT_EQ(isam_add_key(key_dir, key, pos, 0), 0);
    }
}

TEST_F(DirNumbers, TheLastNumberOfTheSequenceIsTakenWhenItIsTheOnlyFreeOne) {
    // 65519 is met only at the last restart, after every other number.
    fill_numbers_but(65519);
    EXPECT_EQ(dir_number("\\LAST"), 65519);
    EXPECT_STREQ(dir_path(65519), "\\LAST");
    EXPECT_EQ(find_dir_number("\\LAST"), 65519);
    EXPECT_EQ(find_dir_number("\\OTHER"), 0);
    EXPECT_EQ(last_storage_message(), 0);
}

TEST_F(DirNumbersDeathTest, ARegistrationInAFullHistoryEndsWithItsOwnMessage) {
    fill_numbers_but(-1);
    // Looking for a path changes nothing and says nothing.
    std::uint16_t n = 1;
    EXPECT_FALSE(find_dir_entry("\\NEW", &n));
    EXPECT_EQ(n, 0);
    EXPECT_EQ(last_storage_message(), 0);
    EXPECT_EXIT(
        {
            install_message_handler(print_message);
            dir_number("\\NEW");
        },
        ::testing::ExitedWithCode(0), "819: Archive History is full! 65521 directories is the most it holds.");
}

TEST_F(DirNumbersDeathTest, APathTooLongToStoreIsACallersMistake) {
    std::string path = "\\" + std::string(127, 'A');
    EXPECT_EXIT(
        {
            install_message_handler(print_message);
            dir_number(path.c_str());
        },
        ::testing::ExitedWithCode(0), "811: Internal error;");
    EXPECT_EXIT(
        {
            install_message_handler(print_message);
            dir_number("");
        },
        ::testing::ExitedWithCode(0), "811: Internal error;");
}

}  // namespace
