// Writes of shared openings: a kill at every step of a commit leaves the old
// state or the new one; two programs writing at once lose nothing while a
// third reads; a scan sees what another program changes between its steps;
// a write undone leaves every byte as it was; a write the disk refuses fails
// with its cause and changes nothing.
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "platform/le.h"
#include "isam_fixture.h"

namespace {

constexpr int record_length = 28;
constexpr int key_length = 14;
constexpr int data_file = 1, index_file = 2, var_file = 5;   // key 3: the variable records
const int all_files[] = {data_file, index_file, var_file};

struct Files {
    std::string data, index, vars;
    std::vector<std::string> all() const { return {data, index, vars}; }
};

Files files_in(const std::string& dir) { return Files{dir + "/w.dat", dir + "/w.idx", dir + "/w.var"}; }

void make_files(const Files& f) {
    ASSERT_EQ(isam_create_data(data_file, f.data.c_str(), record_length, 1048, ISAM_PERMANENT), 0);
    ASSERT_EQ(isam_create_index(index_file, f.index.c_str(), key_length, 0, 0, 1, 1048, ISAM_PERMANENT), 0);
    ASSERT_EQ(isam_create_member(index_file, key_length, 0, 0, 1), 0);
    ASSERT_EQ(isam_create_data(var_file, f.vars.c_str(), 2, 1048, ISAM_PERMANENT | ISAM_VARIABLE), 0);
    for (int n : all_files) ASSERT_EQ(isam_close(n, 0), 0);
}

int open_shared(const Files& f) {
    int r = isam_open(data_file, f.data.c_str(), ISAM_SHARED);
    if (r == 0) r = isam_open(index_file, f.index.c_str(), ISAM_SHARED);
    if (r == 0) r = isam_open(var_file, f.vars.c_str(), ISAM_SHARED);
    return r;
}

void key_of(int writer, int n, unsigned char* key) {
    std::snprintf(reinterpret_cast<char*>(key), key_length + 1, "W%d-%010d", writer, n);
}

// One entry in all three files: a record holding its key under key 2, and a
// variable record holding it too under key 3. 0 or the first error.
int insert(int writer, int n) {
    unsigned char key[key_length + 1], rec[record_length] = {};
    key_of(writer, n, key);
    IsamPos pos = isam_new_record(data_file);
    if (pos == 0) return isam_error();
    std::memcpy(rec, key, key_length);
    if (int r = isam_write_record(data_file, pos, rec)) return r;
    if (int r = isam_add_key(index_file, key, pos, 0)) return r;
    IsamPos v = isam_new_vrecord(var_file, 40 + n % 200);
    if (v == 0) return isam_error();
    if (int r = isam_write_vrecord(var_file, v, key, key_length)) return r;
    return isam_add_key(index_file + 1, key, v, 0);
}

int insert_as_write(int writer, int n) {
    if (int r = isam_begin_write(all_files, 3)) return r;
    int r = insert(writer, n);
    int e = isam_end_write(r == 0);
    return r != 0 ? r : e;
}

// Every key of key 2 (3 when vars) that finds the record holding it; -1 at the
// first that does not.
int keys_finding_records(bool vars) {
    unsigned char key[key_length], rec[400];
    const int keyno = vars ? index_file + 1 : index_file;
    int n = 0;
    for (IsamPos pos = isam_first_key(keyno, key); pos; pos = isam_next_key(keyno, key), ++n) {
        int r = vars ? isam_read_vrecord(var_file, pos, rec, sizeof rec) : isam_read_record(data_file, pos, rec);
        if (r != 0 || std::memcmp(rec, key, key_length) != 0) return -1;
    }
    return n;
}

// The number of entries, which both keys must agree on (-1 when they do not,
// or a key finds no record that holds it).
int entries_found() {
    int records = keys_finding_records(false);
    return records >= 0 && records == keys_finding_records(true) ? records : -1;
}

// Nothing but the three files: no journal, no super-journal.
std::vector<std::string> leftovers(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        if (name != "w.dat" && name != "w.idx" && name != "w.var") out.push_back(name);
    }
    return out;
}

// Runs body in a child process; its exit code.
int in_child(const std::function<int()>& body) {
    pid_t pid = fork();
    if (pid == 0) {
        isam_set_fatal_handler(nullptr);
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class WriteTest : public IsamTest {
protected:
    void SetUp() override {
        IsamTest::SetUp();
        dir = path("w");
        std::filesystem::create_directories(dir);
        f = files_in(dir);
        make_files(f);
        ASSERT_EQ(open_shared(f), 0);
        for (int n = 0; n < 300; ++n) ASSERT_EQ(insert(0, n), 0);   // splits and free spaces to work on
        isam_stop();
        for (const std::string& p : f.all()) before.push_back(file_bytes(p));
    }

    // Opens the files again (whatever was left settled), checks them, closes them.
    void expect_sound_with(int entries) {
        ASSERT_EQ(isam_init(6, 32, 4), 0);
        ASSERT_EQ(open_shared(f), 0);
        EXPECT_EQ(entries_found(), entries);
        isam_stop();
        for (const std::string& p : f.all()) EXPECT_EQ(faults(p), std::vector<std::string>{}) << p;
        EXPECT_EQ(leftovers(dir), std::vector<std::string>{});
    }

    std::string dir;
    Files f;
    std::vector<std::vector<unsigned char>> before;
};

int stop_at = 0;
void stop_here(int step) {
    if (step == stop_at) _exit(0);
}

struct KillCase {
    const char* name;
    bool three_files;   // one write over the three files, else one call on the index
    int step;
    bool landed;        // the new state is there afterwards
    bool undone;        // the opening undid what the write had begun
};

class KillAtStep : public WriteTest, public ::testing::WithParamInterface<KillCase> {};

TEST_P(KillAtStep, LeavesTheOldStateOrTheNew) {
    const KillCase& k = GetParam();
    int code = in_child([&] {
        isam_init(6, 32, 4);
        if (open_shared(f) != 0) return 2;
        stop_at = k.step;
        isam_set_commit_hook(stop_here);
        if (k.three_files) {
            if (isam_begin_write(all_files, 3) != 0) return 3;
            for (int n = 0; n < 200; ++n)
                if (insert(1, n) != 0) return 4;
            isam_end_write(1);
        } else {
            unsigned char key[key_length + 1];
            key_of(1, 0, key);
            isam_add_key(index_file, key, 144, 0);
        }
        return 1;   // the step was never reached
    });
    ASSERT_EQ(code, 0);
    ASSERT_EQ(isam_init(6, 32, 4), 0);
    ASSERT_EQ(open_shared(f), 0);
    bool undone = false;
    for (int n : all_files) undone = undone || isam_rolled_back(n);
    EXPECT_EQ(undone, k.undone);
    isam_stop();
    if (!k.landed) {
        for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(file_bytes(f.all()[i]), before[i]) << f.all()[i];
        expect_sound_with(300);
    } else if (k.three_files) {
        expect_sound_with(500);
    } else {
        for (const std::string& p : f.all()) EXPECT_EQ(faults(p), std::vector<std::string>{}) << p;
        EXPECT_EQ(leftovers(dir), std::vector<std::string>{});
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, KillAtStep,
                         // Before its super-journal is made, a write of several
                         // files has reached none of them: nothing to undo.
                         ::testing::Values(KillCase{"one_file_journal", false, 1, false, true},
                                           KillCase{"one_file_in_place", false, 4, false, true},
                                           KillCase{"one_file_happened", false, 5, true, false},
                                           KillCase{"one_file_cleared", false, 6, true, false},
                                           KillCase{"three_journals", true, 1, false, false},
                                           KillCase{"three_super", true, 2, false, true},
                                           KillCase{"three_first_in_place", true, 3, false, true},
                                           KillCase{"three_all_in_place", true, 4, false, true},
                                           KillCase{"three_happened", true, 5, true, false},
                                           KillCase{"three_cleared", true, 6, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WriteTest, TwoWritersAtOnceLoseNothingAndAReaderNeverSeesHalfAWrite) {
    constexpr int each = 150;
    auto writer = [&](int w) {
        return in_child([&] {
            isam_init(6, 32, 4);
            if (int r = open_shared(f)) {
                std::fprintf(stderr, "writer %d: open error %d\n", w, r);
                return 2;
            }
            for (int n = 0; n < each; ++n)
                if (int r = insert_as_write(w, n)) {
                    std::fprintf(stderr, "writer %d: insert %d: error %d cause %d\n", w, n, r, isam_write_failure().cause);
                    return 3;
                }
            isam_stop();
            return 0;
        });
    };
    pid_t reader = fork();
    if (reader == 0) {
        isam_set_fatal_handler(nullptr);
        isam_init(6, 32, 4);
        if (open_shared(f) != 0) _exit(2);
        for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
             std::chrono::steady_clock::now() < until;) {
            // Each call sees writes whole; between two calls another may land.
            int records = keys_finding_records(false), vars = keys_finding_records(true);
            if (records < 300 || vars < 300) _exit(4);
            if (records == 300 + 2 * each && vars == records) _exit(0);
        }
        _exit(5);
    }
    pid_t one = fork();
    if (one == 0) _exit(writer(1));
    EXPECT_EQ(writer(2), 0);
    int status = 0;
    waitpid(one, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "writer status " << status;
    waitpid(reader, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the reader saw a write half made: " << status;
    expect_sound_with(300 + 2 * each);
}

TEST_F(WriteTest, AWriteUndoneLeavesEveryByteAsItWas) {
    ASSERT_EQ(open_shared(f), 0);
    ASSERT_EQ(isam_begin_write(all_files, 3), 0);
    std::mt19937 rng(7);
    unsigned char key[key_length];
    const unsigned char first[key_length] = {'W', '0'};
    for (int n = 0; n < 400; ++n) {
        if (rng() % 3) {
            ASSERT_EQ(insert(3, n), 0);
        } else if (IsamPos pos = isam_find_ge(index_file, first, key); pos != 0) {
            ASSERT_EQ(isam_delete_key(index_file, key, pos), 0);
            ASSERT_EQ(isam_free_record(data_file, pos), 0);
        }
    }
    EXPECT_NE(file_bytes(f.index), before[1]) << "a write would have changed nothing";
    ASSERT_EQ(isam_end_write(0), 0);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(file_bytes(f.all()[i]), before[i]) << f.all()[i];
    EXPECT_EQ(entries_found(), 300);
    // The files are as good as before: a write goes on from there.
    EXPECT_EQ(insert_as_write(4, 0), 0);
    isam_stop();
    expect_sound_with(301);
}

TEST_F(WriteTest, ANestedWriteJoinsAndTheOuterEndDecides) {
    ASSERT_EQ(open_shared(f), 0);
    ASSERT_EQ(isam_begin_write(all_files, 3), 0);
    ASSERT_EQ(isam_begin_write(&index_file, 1), 0);
    ASSERT_EQ(insert(5, 0), 0);
    ASSERT_EQ(isam_end_write(1), 0);
    EXPECT_TRUE(isam_in_write());
    ASSERT_EQ(isam_end_write(0), 0);
    EXPECT_EQ(entries_found(), 300);
    // A file the write does not hold can be neither changed nor closed inside it.
    ASSERT_EQ(isam_begin_write(&data_file, 1), 0);
    unsigned char key[key_length + 1];
    key_of(5, 1, key);
    EXPECT_EQ(isam_add_key(index_file, key, 144, 0), ISAM_NOT_IN_WRITE);
    EXPECT_EQ(isam_close(data_file, 0), ISAM_NOT_IN_WRITE);
    ASSERT_EQ(isam_end_write(1), 0);
    isam_stop();
    expect_sound_with(300);
}

TEST_F(WriteTest, AReadOfManyCallsKeepsWritesOutUntilItEnds) {
    ASSERT_EQ(open_shared(f), 0);
    ASSERT_EQ(isam_begin_read(all_files, 3), 0);
    EXPECT_EQ(insert(7, 0), ISAM_NOT_IN_WRITE);   // no write inside a read
    int done[2];
    ASSERT_EQ(pipe(done), 0);
    pid_t writer = fork();
    if (writer == 0) {
        isam_set_fatal_handler(nullptr);
        isam_init(6, 32, 4);
        char r = open_shared(f) == 0 && insert_as_write(8, 0) == 0 ? 'y' : 'n';
        _exit(write(done[1], &r, 1) == 1 ? 0 : 1);
    }
    pollfd p{done[0], POLLIN, 0};
    EXPECT_EQ(poll(&p, 1, 300), 0) << "the write landed inside the read";
    EXPECT_EQ(entries_found(), 300);
    isam_end_read();
    char r = 0;
    ASSERT_EQ(read(done[0], &r, 1), 1);
    EXPECT_EQ(r, 'y');
    waitpid(writer, nullptr, 0);
    EXPECT_EQ(entries_found(), 301);
    close(done[0]);
    close(done[1]);
    isam_stop();
    expect_sound_with(301);
}

// A step of a scan rereads its leaf: keys another program adds or removes
// there between two steps, whether or not the leaf's count changes, are seen.
TEST_F(WriteTest, AScanSeesWhatAnotherProgramChangesInItsLeafBetweenSteps) {
    ASSERT_EQ(open_shared(f), 0);
    auto key = [](const char* text) {
        std::string k(text);
        k.resize(key_length, '\0');
        return k;
    };
    // In a program of its own, one write: the keys added (at the position of
    // key 100) and removed.
    auto change = [&](std::vector<const char*> add, std::vector<const char*> remove) {
        return in_child([&] {
            isam_init(6, 32, 4);
            if (open_shared(f) != 0 || isam_begin_write(all_files, 3) != 0) return 2;
            IsamPos at = isam_find_equal(index_file, key("W0-0000000100").data());
            bool ok = at != 0;
            for (const char* k : remove) {
                IsamPos pos = isam_find_equal(index_file, key(k).data());
                ok = ok && pos != 0 && isam_delete_key(index_file, key(k).data(), pos) == 0;
            }
            for (const char* k : add) ok = ok && isam_add_key(index_file, key(k).data(), at, 0) == 0;
            return isam_end_write(ok) == 0 && ok ? 0 : 3;
        });
    };
    unsigned char out[key_length];
    auto next = [&] {
        return isam_next_key(index_file, out) != 0 ? std::string(reinterpret_cast<char*>(out), key_length) : "";
    };
    ASSERT_NE(isam_find_ge(index_file, key("W0-0000000100").data(), out), 0u);
    ASSERT_EQ(change({"W0-0000000100A"}, {}), 0);   // the leaf grows by one
    EXPECT_EQ(next(), key("W0-0000000100A"));
    ASSERT_EQ(change({"W0-0000000100B"}, {"W0-0000000101"}), 0);   // its count stays
    EXPECT_EQ(next(), key("W0-0000000100B"));
    EXPECT_EQ(next(), key("W0-0000000102"));
    ASSERT_EQ(change({}, {"W0-0000000102"}), 0);   // the current key goes
    EXPECT_EQ(next(), key("W0-0000000103"));
    isam_stop();
}

// The same for this program's own changes, in openings no other program can
// change meanwhile (shared inside one write, unshared), where a step trusts a
// leaf nothing has touched since: after a change it looks again.
TEST_F(WriteTest, AScanSeesWhatThisProgramChangesInItsLeafBetweenSteps) {
    auto key = [](const char* text) {
        std::string k(text);
        k.resize(key_length, '\0');
        return k;
    };
    unsigned char out[key_length];
    auto got = [&](IsamPos pos) { return pos != 0 ? std::string(reinterpret_cast<char*>(out), key_length) : ""; };
    auto next = [&] { return got(isam_next_key(index_file, out)); };
    auto previous = [&] { return got(isam_prev_key(index_file, out)); };
    for (bool shared : {true, false}) {
        SCOPED_TRACE(shared ? "shared, inside one write" : "unshared");
        if (shared) {
            ASSERT_EQ(open_shared(f), 0);
            ASSERT_EQ(isam_begin_write(all_files, 3), 0);
        } else {
            ASSERT_EQ(isam_open(data_file, f.data.c_str(), ISAM_PERMANENT), 0);
            ASSERT_EQ(isam_open(index_file, f.index.c_str(), ISAM_PERMANENT), 0);
        }
        // The positions first: a find moves the key's cursor. The keys lie
        // in the middle of one leaf.
        const IsamPos at093 = isam_find_equal(index_file, key("W0-0000000093").data());
        const IsamPos at096 = isam_find_equal(index_file, key("W0-0000000096").data());
        ASSERT_NE(at093, 0u);
        ASSERT_NE(at096, 0u);
        ASSERT_NE(isam_find_ge(index_file, key("W0-0000000093").data(), out), 0u);
        EXPECT_EQ(next(), key("W0-0000000094"));
        ASSERT_EQ(isam_add_key(index_file, key("W0-0000000094A").data(), at093, 0), 0);   // the leaf grows by one
        EXPECT_EQ(next(), key("W0-0000000094A"));
        EXPECT_EQ(next(), key("W0-0000000095"));
        ASSERT_EQ(isam_delete_key(index_file, key("W0-0000000096").data(), at096), 0);
        ASSERT_EQ(isam_add_key(index_file, key("W0-0000000095B").data(), at093, 0), 0);   // its count stays
        EXPECT_EQ(next(), key("W0-0000000095B"));
        ASSERT_EQ(isam_delete_key(index_file, key("W0-0000000095B").data(), at093), 0);   // the current key goes
        EXPECT_EQ(next(), key("W0-0000000097"));
        ASSERT_EQ(isam_add_key(index_file, key("W0-0000000092A").data(), at093, 0), 0);   // a key before the cursor
        EXPECT_EQ(previous(), key("W0-0000000095"));
        ASSERT_EQ(isam_delete_key(index_file, key("W0-0000000092A").data(), at093), 0);
        EXPECT_EQ(next(), key("W0-0000000097"));
        if (shared) {
            EXPECT_EQ(isam_end_write(0), 0);   // undone: the next round starts from the same keys
        }
        isam_stop();
    }
}

// Fills a small file system so that the next growth finds no room.
bool fill_up(const std::string& dir) {
    std::string filler = dir + "/filler";
    FILE* out = std::fopen(filler.c_str(), "wb");
    if (!out) return false;
    std::vector<char> block(512, 'x');
    while (std::fwrite(block.data(), 1, block.size(), out) == block.size() && std::fflush(out) == 0) {
    }
    std::fclose(out);
    return true;
}

enum class Refusal { size_limit, read_only_directory, full_disk };

struct FailureCase {
    const char* name;
    Refusal refusal;
    int cause;
};

class WriteFailure : public WriteTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(WriteFailure, FailsWithItsCauseAndChangesNothing) {
    const FailureCase& fc = GetParam();
    const std::string small = path("small");
    if (fc.refusal == Refusal::read_only_directory) {
        for (const std::string& p : f.all()) chmod(p.c_str(), 0666);
        chmod(dir.c_str(), 0555);
        chmod(path("").c_str(), 0755);
    }
    int code = in_child([&]() -> int {
        signal(SIGXFSZ, SIG_IGN);
        Files g = f;
        if (fc.refusal == Refusal::size_limit) {
            rlimit limit{12000, 12000};   // the files are smaller; growing the index is not allowed
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
        } else if (fc.refusal == Refusal::read_only_directory) {
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 11;
        } else {
            // A small file system of its own, in a mount namespace of this child.
            const std::string& mnt = small;
            std::filesystem::create_directories(mnt);
            if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=128k") != 0)
                return 77;
            g = files_in(mnt);
            for (std::size_t i = 0; i < 3; ++i) write_file_bytes(g.all()[i], before[i]);
            if (!fill_up(mnt)) return 12;
        }
        isam_init(6, 32, 4);
        if (open_shared(g) != 0) return 13;
        int r = 0;
        for (int n = 0; n < 2000 && r == 0; ++n) r = insert_as_write(6, n);
        if (r != ISAM_WRITE_ERROR) return 14;
        if (isam_write_failure().cause != fc.cause) return 20 + isam_write_failure().cause;
        // Whatever landed before the failure stays; the failed write left nothing.
        int entries = entries_found();
        isam_stop();
        // Nothing left beside the files but, on the full disk, what filled it.
        std::vector<std::string> left = leftovers(fc.refusal == Refusal::full_disk ? small : dir);
        std::erase(left, std::string("filler"));
        if (entries < 300 || !left.empty()) return 15;
        if (fc.refusal == Refusal::full_disk)
            for (const std::string& p : g.all())
                if (!faults(p).empty()) return 16;
        return 0;
    });
    chmod(dir.c_str(), 0755);
    if (code == 77) GTEST_SKIP() << "no small file system can be mounted here";
    ASSERT_EQ(code, 0);
    if (fc.refusal == Refusal::read_only_directory) {
        // Not even the first write could begin.
        for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(file_bytes(f.all()[i]), before[i]) << f.all()[i];
    }
    for (const std::string& p : f.all()) EXPECT_EQ(faults(p), std::vector<std::string>{}) << p;
    EXPECT_EQ(leftovers(dir), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Refusals, WriteFailure,
                         ::testing::Values(FailureCase{"size_limit", Refusal::size_limit, ISAM_CAUSE_TOO_BIG},
                                           FailureCase{"read_only_directory", Refusal::read_only_directory,
                                                       ISAM_CAUSE_DENIED},
                                           FailureCase{"full_disk", Refusal::full_disk, ISAM_CAUSE_FULL}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
