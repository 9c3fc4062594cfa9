// A child process adds and deletes records and keys in sessions of opening,
// work and closing, and is killed at random moments. Rounds take turns among
// three ways of working: an unshared opening (marked for the whole opening),
// after whose kill a file may be refused with its error number; a shared one
// whose every call is a write of its own; and a shared one whose inserts and
// deletes are each one write over the three files. After a kill of a shared
// opening every file opens (a write cut short undone), sound, every key finds
// its record, and with whole writes every record has its keys.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <random>

#include "platform/le.h"
#include "isam_fixture.h"

namespace {

constexpr int record_length = 28;
constexpr int key_length = 14;
constexpr int data_file = 1, index_file = 2, space_file = 5;

struct Files {
    std::string data, index, spaces;
    std::vector<std::string> all() const { return {data, index, spaces}; }
};

void make_key(std::mt19937& rng, unsigned char* key) {
    for (int i = 0; i < key_length; ++i) key[i] = static_cast<unsigned char>('A' + rng() % 26);
}

enum Way { unshared, shared_calls, shared_writes, ways };

// One session: open, a batch of random work, close. The record holds its key,
// so that a key's record can be told right from wrong.
void session(const Files& f, Way way, std::mt19937& rng) {
    int mode = way == unshared ? ISAM_PERMANENT : ISAM_SHARED;
    isam_open(data_file, f.data.c_str(), mode);
    isam_open(index_file, f.index.c_str(), mode);
    isam_open(space_file, f.spaces.c_str(), mode);
    const int files[] = {data_file, index_file, space_file};
    int batch = 1 + static_cast<int>(rng() % 400);
    for (int i = 0; i < batch; ++i) {
        if (way == shared_writes) isam_begin_write(files, 3);
        struct End {
            Way way;
            ~End() {
                if (way == shared_writes) isam_end_write(1);
            }
        } end{way};
        unsigned char key[key_length], rec[record_length] = {}, out[key_length];
        make_key(rng, key);
        if (rng() % 3 != 0) {
            IsamPos pos = isam_new_record(data_file);
            std::memcpy(rec, key, key_length);
            isam_write_record(data_file, pos, rec);
            if (isam_add_key(index_file, key, pos, 0) != 0) {
                isam_free_record(data_file, pos);
                continue;
            }
            IsamPos v = isam_new_vrecord(space_file, 1 + static_cast<int>(rng() % 300));
            isam_write_vrecord(space_file, v, key, key_length);
            // The second key member holds the variable record, duplicates allowed.
            unsigned char dup[20] = {};
            std::memcpy(dup, key, 8);
            isam_add_key(index_file + 1, dup, v, 0);
        } else {
            IsamPos pos = isam_find_ge(index_file, key, out);
            if (pos == 0) continue;
            isam_delete_key(index_file, out, pos);
            isam_free_record(data_file, pos);
            unsigned char dup[20] = {};
            std::memcpy(dup, out, 8);
            IsamPos v = isam_find_ge(index_file + 1, dup, dup);
            if (v != 0 && std::memcmp(dup, out, 8) == 0 && isam_delete_key(index_file + 1, dup, v) == 0)
                isam_free_vrecord(space_file, v);
        }
    }
    isam_close(index_file, 0);
    isam_close(space_file, 0);
    isam_close(data_file, 0);
}

[[noreturn]] void child(const Files& f, Way way, unsigned seed) {
    isam_init(6, 32, 4);
    std::mt19937 rng(seed);
    for (;;) {
        session(f, way, rng);
        usleep(500);   // between sessions every file is closed and sound
    }
}

// Every key of both key numbers finds a readable record that holds it.
void expect_keys_find_records() {
    unsigned char key[key_length], rec[record_length];
    for (IsamPos pos = isam_first_key(index_file, key); pos != 0; pos = isam_next_key(index_file, key)) {
        ASSERT_EQ(isam_read_record(data_file, pos, rec), 0);
        ASSERT_EQ(std::memcmp(rec, key, key_length), 0);
    }
    unsigned char dup[20], data[400];
    for (IsamPos pos = isam_first_key(index_file + 1, dup); pos != 0; pos = isam_next_key(index_file + 1, dup)) {
        ASSERT_EQ(isam_read_vrecord(space_file, pos, data, sizeof data), 0);
        ASSERT_EQ(std::memcmp(data, dup, 8), 0);
    }
}

int count_keys(int keyno) {
    unsigned char key[20];
    int n = 0;
    for (IsamPos pos = isam_first_key(keyno, key); pos != 0; pos = isam_next_key(keyno, key)) ++n;
    return n;
}

struct KillCase {
    const char* name;
    std::vector<Way> ways;   // taken in turn, round by round
    bool whole;              // only whole writes: every record keeps its keys
};

class KillTest : public IsamTest, public ::testing::WithParamInterface<KillCase> {};

TEST_P(KillTest, AKilledWriterNeverLeavesAFileThatAnswersWrongly) {
    const KillCase& kc = GetParam();
    // In memory when the host has it: syncing costs nothing there, so the
    // child spends its time inside operations, where kills matter most.
    char shm[] = "/dev/shm/isam-kill-XXXXXX";
    std::string dir = mkdtemp(shm) ? shm : path("");
    struct Remove {
        std::string dir;
        ~Remove() {
            if (dir.rfind("/dev/shm/", 0) == 0) std::filesystem::remove_all(dir);
        }
    } remove{dir};
    Files f{dir + "/kill.dat", dir + "/kill.idx", dir + "/kill.var"};
    ASSERT_EQ(isam_create_data(data_file, f.data.c_str(), record_length, 1048, 2), 0);
    ASSERT_EQ(isam_create_index(index_file, f.index.c_str(), key_length, 0, 0, 1, 1048, 2), 0);
    ASSERT_EQ(isam_create_member(index_file, 20, 0, 1, 1), 0);
    ASSERT_EQ(isam_create_data(space_file, f.spaces.c_str(), 2, 1048, 6), 0);
    isam_stop();
    std::vector<std::vector<unsigned char>> good;
    for (const std::string& p : f.all()) good.push_back(file_bytes(p));

    std::mt19937 rng(20261222);
    int sound = 0, refused = 0, undone = 0;
    for (int round = 0; round < 45; ++round) {
        const Way way = kc.ways[static_cast<std::size_t>(round) % kc.ways.size()];
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) child(f, way, static_cast<unsigned>(rng()));
        usleep(1000 + rng() % 25000);
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);

        ASSERT_EQ(isam_init(6, 32, 4), 0);
        bool all_open = true;
        const int numbers[] = {data_file, index_file, space_file};
        for (std::size_t i = 0; i < 3; ++i) {
            int r = isam_open(numbers[i], f.all()[i].c_str(), ISAM_SHARED);
            ASSERT_TRUE(r == 0 || (r == ISAM_DAMAGED && way == unshared)) << "round " << round << " way " << way << " error " << r;
            all_open = all_open && r == 0;
            if (isam_rolled_back(numbers[i])) ++undone;
        }
        if (all_open) {
            expect_keys_find_records();
            if (kc.whole) {
                unsigned char key[key_length];
                int records = 0;
                for (IsamPos pos = isam_first_key(index_file, key); pos; pos = isam_next_key(index_file, key)) ++records;
                EXPECT_EQ(count_keys(index_file + 1), records) << "round " << round;
            }
            isam_stop();
            for (const std::string& p : f.all()) {
                ASSERT_EQ(faults(p), std::vector<std::string>{}) << "round " << round << " way " << way;
                struct stat st;
                EXPECT_NE(stat((p + "-journal").c_str(), &st), 0) << "a journal stays beside " << p;
                // Nothing of a write cut short stays beyond the physical end.
                std::vector<unsigned char> b = file_bytes(p);
                ASSERT_GE(b.size(), 36u);
                EXPECT_EQ(b.size(), std::uint64_t{get_u32(&b[32])} + 1) << "round " << round << " way " << way << " " << p;
            }
            good.clear();
            for (const std::string& p : f.all()) good.push_back(file_bytes(p));
            ++sound;
        } else {
            // Refused as it must be; go on from the files of the last sound round.
            isam_stop();
            for (std::size_t i = 0; i < 3; ++i) write_file_bytes(f.all()[i], good[i]);
            ++refused;
        }
        ASSERT_EQ(last_fatal(), 0);
    }
    EXPECT_GT(sound, 0);
    // Kills land inside writes of three files too, and those are undone.
    if (kc.whole) {
        EXPECT_GT(undone, 0);
    }
    RecordProperty("sound_rounds", sound);
    RecordProperty("refused_rounds", refused);
    std::printf("kill test %s: %d rounds sound, %d refused (unshared), %d files undone\n", kc.name, sound, refused,
                undone);
}

// A writer killed inside a write that grew the file, after an earlier write
// of the same opening (its journal committed and kept) or as the opening's
// first (its journal not yet whole): the next opening finds the file as the
// last commit left it, ending at its physical end.
TEST_F(IsamTest, AWriteKilledAfterGrowingTheFileLeavesNothingBeyondThePhysicalEnd) {
    for (bool earlier_write : {true, false}) {
        SCOPED_TRACE(earlier_write ? "after an earlier write" : "the first write");
        const std::string data = path(earlier_write ? "grown-a.dat" : "grown-b.dat");
        ASSERT_EQ(isam_create_data(data_file, data.c_str(), record_length, 1048, ISAM_PERMANENT), 0);
        ASSERT_EQ(isam_close(data_file, 0), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            unsigned char rec[record_length] = {};
            isam_open(data_file, data.c_str(), ISAM_SHARED);
            const int files[] = {data_file};
            for (int w = earlier_write ? 0 : 1; w < 2; ++w) {
                isam_begin_write(files, 1);
                for (int i = 0; i < 3000; ++i) isam_write_record(data_file, isam_new_record(data_file), rec);
                if (w == 0) isam_end_write(1);
            }
            kill(getpid(), SIGKILL);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        ASSERT_EQ(isam_open(data_file, data.c_str(), ISAM_SHARED), 0);
        EXPECT_EQ(isam_rolled_back(data_file), false);
        ASSERT_EQ(isam_close(data_file, 0), 0);
        std::vector<unsigned char> b = file_bytes(data);
        ASSERT_GE(b.size(), 36u);
        EXPECT_EQ(b.size(), std::uint64_t{get_u32(&b[32])} + 1);
        EXPECT_EQ(faults(data), std::vector<std::string>{});
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, KillTest,
                         ::testing::Values(KillCase{"calls", {unshared, shared_calls}, false},
                                           KillCase{"writes", {shared_writes}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
