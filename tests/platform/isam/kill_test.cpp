// A child process adds and deletes records and keys in sessions of opening,
// work and closing, and is killed at random moments. After every kill each
// file either is refused with its error number (the update mark of an
// interrupted update) or opens sound, with every key finding its record.
// Rounds alternate between unshared openings (marked for the whole opening)
// and shared ones, as the program opens its catalog (marked for each change).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <random>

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

// One session: open, a batch of random work, close. The record holds its key,
// so that a key's record can be told right from wrong.
void session(const Files& f, int mode, std::mt19937& rng) {
    isam_open(data_file, f.data.c_str(), mode);
    isam_open(index_file, f.index.c_str(), mode);
    isam_open(space_file, f.spaces.c_str(), mode);
    int batch = 1 + static_cast<int>(rng() % 400);
    for (int i = 0; i < batch; ++i) {
        unsigned char key[key_length], rec[record_length] = {}, out[key_length];
        make_key(rng, key);
        if (rng() % 3 != 0) {
            IsamPos pos = isam_new_record(data_file);
            std::memcpy(rec, key, key_length);
            isam_write_record(data_file, pos, rec);
            if (isam_add_key(index_file, key, pos, 0) != 0) isam_free_record(data_file, pos);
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
            if (v != 0 && isam_delete_key(index_file + 1, dup, v) == 0) isam_free_vrecord(space_file, v);
        }
    }
    isam_close(index_file, 0);
    isam_close(space_file, 0);
    isam_close(data_file, 0);
}

[[noreturn]] void child(const Files& f, int mode, unsigned seed) {
    isam_init(6, 32, 4);
    std::mt19937 rng(seed);
    for (;;) {
        session(f, mode, rng);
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

class KillTest : public IsamTest {};

TEST_F(KillTest, AKilledWriterNeverLeavesAFileThatAnswersWrongly) {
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
    int sound = 0, refused = 0;
    int refused_by_mode[2] = {};
    for (int round = 0; round < 60; ++round) {
        int shared = round % 2;
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) child(f, shared ? ISAM_SHARED : ISAM_PERMANENT, static_cast<unsigned>(rng()));
        usleep(1000 + rng() % 25000);
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);

        ASSERT_EQ(isam_init(6, 32, 4), 0);
        bool all_open = true;
        const int numbers[] = {data_file, index_file, space_file};
        for (std::size_t i = 0; i < 3; ++i) {
            int r = isam_open(numbers[i], f.all()[i].c_str(), ISAM_SHARED);
            ASSERT_TRUE(r == 0 || r == ISAM_DAMAGED) << "round " << round << " shared " << shared << " error " << r;
            all_open = all_open && r == 0;
        }
        if (all_open) {
            expect_keys_find_records();
            isam_stop();
            for (const std::string& p : f.all())
                ASSERT_EQ(faults(p), std::vector<std::string>{}) << "round " << round << " shared " << shared;
            good.clear();
            for (const std::string& p : f.all()) good.push_back(file_bytes(p));
            ++sound;
        } else {
            // Refused as it must be; go on from the files of the last sound round.
            isam_stop();
            for (std::size_t i = 0; i < 3; ++i) write_file_bytes(f.all()[i], good[i]);
            ++refused;
            ++refused_by_mode[shared];
        }
        ASSERT_EQ(last_fatal(), 0);
    }
    EXPECT_GT(sound, 0);
    // A shared opening is marked only inside its changes, yet kills land there too.
    EXPECT_GT(refused_by_mode[1], 0);
    RecordProperty("sound_rounds", sound);
    RecordProperty("refused_rounds", refused);
    std::printf("kill test: %d rounds sound, %d refused (%d unshared, %d shared)\n", sound, refused,
                refused_by_mode[0], refused_by_mode[1]);
}

}  // namespace
