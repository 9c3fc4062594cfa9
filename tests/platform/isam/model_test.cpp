// Random adds, deletes and finds on the kit's keys against an ordered model,
// for unique keys and keys with duplicates of several lengths, with enough keys
// to split leaves, inner nodes and the root; the file must check sound after.
// Each case runs on an unshared opening and on a shared one whose operations
// come in writes of a few dozen, one write in seven undone (the model goes
// back with it).
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>

#include "platform/le.h"
#include "isam_fixture.h"

namespace {

struct ModelCase {
    int key_length;
    bool duplicates;
    int operations;
    bool shared = false;
};

class ModelTest : public IsamTest, public ::testing::WithParamInterface<ModelCase> {};

using Model = std::map<std::string, IsamPos>;   // full key (with its position part) -> position

std::string key_of(const unsigned char* p, int k) { return std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(k)); }

// Walks the model and the kit side by side from a found entry, n steps.
void expect_steps(int keyno, const Model& m, Model::const_iterator it, int k, bool forward, int n) {
    unsigned char out[64];
    for (int i = 0; i < n; ++i) {
        IsamPos got = forward ? isam_next_key(keyno, out) : isam_prev_key(keyno, out);
        if (forward) {
            ++it;
            if (it == m.end()) {
                EXPECT_EQ(got, 0u);
                return;
            }
        } else {
            if (it == m.begin()) {
                EXPECT_EQ(got, 0u);
                return;
            }
            --it;
        }
        ASSERT_EQ(got, it->second);
        ASSERT_EQ(key_of(out, k), it->first);
    }
}

// Exit status of `ovxcat check FILE` from the build tree (0 when the tool has
// not been built there; the walker behind it has checked the file already).
int ovxcat_check(const std::string& file) {
    const char* build = std::getenv("OVX_BUILD");
    std::string tool = std::string(build ? build : "") + "/ovxcat";
    if (!build || access(tool.c_str(), X_OK) != 0) return 0;
    std::string command = tool + " check " + file;
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Levels of the tree of header block `block`, read from the file's bytes.
int tree_depth(const std::string& file, int block) {
    std::vector<unsigned char> b = file_bytes(file);
    IsamPos pos = get_u32(b.data() + 64 * block + 40);
    int depth = 1;
    for (; pos != 0 && b[pos + 12] == 0; ++depth) pos = get_u32(b.data() + pos + 14);
    return depth;
}

void expect_same_order(int keyno, const Model& m, int k) {
    unsigned char out[64];
    IsamPos pos = isam_first_key(keyno, out);
    for (const auto& [key, p] : m) {
        ASSERT_EQ(pos, p);
        ASSERT_EQ(key_of(out, k), key);
        pos = isam_next_key(keyno, out);
    }
    EXPECT_EQ(pos, 0u);
    pos = isam_last_key(keyno, out);
    for (auto it = m.rbegin(); it != m.rend(); ++it) {
        ASSERT_EQ(pos, it->second);
        pos = isam_prev_key(keyno, out);
    }
    EXPECT_EQ(pos, 0u);
}

TEST_P(ModelTest, AgreesWithAnOrderedMap) {
    const ModelCase c = GetParam();
    const int k = c.key_length;
    const std::string file = path("model.idx");
    // Member slot 1 stays undefined; the key lives in slot 2 (key number 12).
    ASSERT_EQ(isam_create_index(10, file.c_str(), 2, 0, 0, 3, 1048, 0), 0);
    ASSERT_EQ(isam_create_member(10, k, 0, c.duplicates, 2), 0);
    if (c.shared) {
        ASSERT_EQ(isam_close(10, 0), 0);
        ASSERT_EQ(isam_open(10, file.c_str(), ISAM_SHARED), 0);
    }
    const int keyno = 12;
    const int one_file[] = {10};
    std::mt19937 rng(static_cast<unsigned>(k * 2 + c.duplicates));
    // Few distinct leading bytes, so that equal prefixes and duplicates are common.
    auto random_key = [&](unsigned char* key) {
        for (int i = 0; i < k; ++i) key[i] = static_cast<unsigned char>(i < k - 2 ? rng() % 4 : rng() % 256);
        if (k <= 2) key[0] = static_cast<unsigned char>(rng() % 256);
    };
    Model m;
    unsigned char key[64], out[64];
    // The key next and previous continue from: the last one found, even when it
    // has been deleted or keys were added around it since.
    std::string current;
    auto continue_from_current = [&](bool forward) {
        IsamPos got = forward ? isam_next_key(keyno, out) : isam_prev_key(keyno, out);
        auto it = forward ? m.upper_bound(current) : m.lower_bound(current);
        if (!forward) it = it == m.begin() ? m.end() : std::prev(it);
        ASSERT_EQ(got, it == m.end() ? 0u : it->second);
        if (it != m.end()) current = it->first;
    };
    Model before;   // at the start of the write in progress
    int writes = 0;
    for (int op = 0; op < c.operations; ++op) {
        if (c.shared && op % 40 == 0) {
            if (op > 0) {
                bool undo = ++writes % 7 == 0;
                ASSERT_EQ(isam_end_write(undo ? 0 : 1), 0);
                if (undo) {
                    m = before;
                    current.clear();
                }
            }
            ASSERT_EQ(isam_begin_write(one_file, 1), 0);
            before = m;
        }
        random_key(key);
        IsamPos pos = 1 + rng() % 1000000;
        if (c.duplicates) put_u32_high_first(key + k - 4, pos);
        std::string full = key_of(key, k);
        unsigned what = rng() % 100;
        if (what < 55) {
            bool there = m.count(full) != 0;
            ASSERT_EQ(isam_add_key(keyno, key, pos, 0), there ? ISAM_KEY_EXISTS : 0) << "op " << op;
            if (!there) m[full] = pos;
        } else if (what < 70 && !m.empty()) {
            auto it = m.lower_bound(full);
            if (it == m.end()) it = m.begin();
            std::memcpy(key, it->first.data(), static_cast<std::size_t>(k));
            if (rng() % 2 && !c.duplicates) {
                ASSERT_EQ(isam_delete_unique_key(keyno, key), it->second);
            } else {
                ASSERT_EQ(isam_delete_key(keyno, key, it->second), 0);
            }
            m.erase(it);
            ASSERT_EQ(isam_delete_key(keyno, key, pos), ISAM_KEY_MISSING);
        } else if (what < 80) {
            bool gt = rng() % 2;
            IsamPos got = gt ? isam_find_gt(keyno, key, out) : isam_find_ge(keyno, key, out);
            auto it = gt ? m.upper_bound(full) : m.lower_bound(full);
            ASSERT_EQ(got, it == m.end() ? 0u : it->second) << "op " << op;
            if (it == m.end()) continue;
            ASSERT_EQ(key_of(out, k), it->first);
            current = it->first;
        } else if (what < 88) {
            auto it = m.find(full);
            if (!m.empty() && rng() % 2) it = m.lower_bound(full) == m.end() ? m.begin() : m.lower_bound(full);
            if (it != m.end()) std::memcpy(key, it->first.data(), static_cast<std::size_t>(k));
            ASSERT_EQ(isam_find_equal(keyno, key), it == m.end() ? 0u : it->second);
            EXPECT_EQ(isam_error(), 0);
            if (it != m.end()) current = it->first;
        } else if (what < 97 && !current.empty()) {
            bool forward = rng() % 2;
            for (int i = 0; i < 3; ++i) continue_from_current(forward);
        } else if (!m.empty()) {
            bool first = rng() % 2;
            IsamPos got = first ? isam_first_key(keyno, out) : isam_last_key(keyno, out);
            auto it = first ? m.begin() : std::prev(m.end());
            ASSERT_EQ(got, it->second);
            expect_steps(keyno, m, it, k, first, 4);
            current.clear();   // where the steps ended is not followed here
        }
    }
    if (c.shared) {
        ASSERT_EQ(isam_end_write(1), 0);
    }
    expect_same_order(keyno, m, k);
    ASSERT_EQ(isam_close(10, 0), 0);
    EXPECT_EQ(faults(file), std::vector<std::string>{});
    EXPECT_GE(tree_depth(file, 2), 3) << "inner nodes have not split";
    EXPECT_EQ(ovxcat_check(file), 0);
    ASSERT_EQ(isam_open(10, file.c_str(), ISAM_SHARED), 0);
    expect_same_order(keyno, m, k);
    EXPECT_EQ(last_fatal(), 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, ModelTest,
                         ::testing::Values(ModelCase{2, false, 20000}, ModelCase{6, false, 8000},
                                           ModelCase{6, true, 8000}, ModelCase{14, false, 6000},
                                           ModelCase{16, true, 6000}, ModelCase{20, true, 6000},
                                           ModelCase{64, false, 3000}, ModelCase{64, true, 3000},
                                           ModelCase{2, false, 20000, true}, ModelCase{6, true, 11000, true},
                                           ModelCase{14, false, 6000, true}, ModelCase{64, true, 3000, true}),
                         [](const auto& info) {
                             std::string name = "k";
                             name += std::to_string(info.param.key_length);
                             name += info.param.duplicates ? "_duplicates" : "_unique";
                             if (info.param.shared) name += "_shared";
                             return name;
                         });

}  // namespace
