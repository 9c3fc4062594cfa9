// Catalog writes as the program meets them: two programs registering the same
// new directories, or the same new drive label, at once; a catalog that cannot
// be written; a file-size limit inside a registration; a write cut short that
// the next opening undoes. The long runs of the first two are in
// tests/stress (not part of the default run).
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/catalog_files.h"
#include "catalog/catalog_keys.h"
#include "catalog/catalog_write.h"
#include "catalog/dir_numbers.h"
#include "catalog/history_records.h"
#include "catalog/unrecorded_dirs.h"
#include "platform/isam/isam.h"
#include "catalog_fixture.h"

namespace fs = std::filesystem;

namespace {

// Runs body in a child process with the catalogs of drive C open; the child's
// exit code (3 after a fatal message).
int in_program(const std::function<int()>& body) {
    // A forked child shares the parent's open files, including their positions, so the parent lets
    // go of the catalogs first and the child opens its own.
    close_catalogs();
    pid_t pid = fork();
    if (pid == 0) {
        // With the signal ignored, a write past the file-size limit returns an error that the
        // catalog code can handle, instead of killing the child.
        signal(SIGXFSZ, SIG_IGN);
        // The child starts with a copy of the parent's list; once cleared, what it counts later
        // are its own messages, including those from opening the catalogs.
        shown_messages().clear();
        isam_stop();
        isam_init(6, 32, 4);
        set_catalog_dir("D:\\OVX");
        open_catalogs();
        int code = body();
        close_catalogs();
        isam_stop();
        // _exit leaves without running the test program's exit handlers or flushing output buffers
        // copied from the parent.
        _exit(code);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // Death by a signal is kept apart from an ordinary exit: SIGKILL, number 9, gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::vector<std::string> new_paths(const char* prefix, int count) {
    std::vector<std::string> out;
    // For the prefix BOTH this gives \NEW\BOTH0, \NEW\BOTH1 and so on, all under one parent.
    for (int i = 0; i < count; ++i) out.push_back(std::string("\\NEW\\") + prefix + std::to_string(i));
    return out;
}

// Every directory record's path with how often it is there.
std::map<std::string, int> recorded_paths() {
    std::map<std::string, int> paths;
    std::uint8_t key[key_dir_size], bytes[dir_name_buffer_size];
    // Walks the index, not the data file, with key holding the place reached; position 0 ends the
    // walk.
    for (IsamPos pos = isam_first_key(key_dir, key); pos; pos = isam_next_key(key_dir, key)) {
        int length = isam_vrecord_length(file_dir_names, pos);
        DirNameRecord d;
        // A record that cannot be read or decoded is left out of the count, so a test that expects
        // its path finds 0 instead of 1.
        if (isam_read_vrecord(file_dir_names, pos, bytes, sizeof bytes) == 0 &&
            decode_dir_name_record(bytes, length, &d) == 0)
            ++paths[d.path];
    }
    return paths;
}

std::vector<std::uint8_t> bytes_of(const std::string& file) {
    std::vector<std::uint8_t> b;
    FILE* in = std::fopen(file.c_str(), "rb");
    // c is an int so that a byte of 0xFF is not taken for the end. A file that cannot be opened
    // gives an empty vector.
    for (int c; in && (c = std::fgetc(in)) != EOF;) b.push_back(static_cast<std::uint8_t>(c));
    if (in) std::fclose(in);
    return b;
}

class CatalogWrites : public CatalogTest {
protected:
    // The workstation catalog is on drive D and the history on drive C, and each test starts with
    // C as the current drive.
    void SetUp() override {
        CatalogTest::SetUp();
        make_workstation();
        make_histories({'C'});
        set_catalog_dir("D:\\OVX");
        go_to('C');
    }

    // Keyed by path, so comparing two snapshots also finds files that appeared or vanished, not
    // just changed contents.
    std::map<std::string, std::vector<std::uint8_t>> files_now() {
        std::map<std::string, std::vector<std::uint8_t>> out;
        for (const std::string& dir : {host('C') + "/OVX", host('D') + "/OVX"})
            for (const auto& e : fs::directory_iterator(dir)) out[e.path().string()] = bytes_of(e.path().string());
        return out;
    }
};

TEST_F(CatalogWrites, TwoProgramsRegisteringTheSameNewDirectoriesRecordEachOnce) {
    const std::vector<std::string> both = new_paths("BOTH", 25);
    for (int round = 0; round < 5; ++round) {
        const std::string tag = std::to_string(round);
        auto program = [&](const char* own) {
            // own is captured by value because it is a parameter of the outer lambda and is gone
            // by the time the inner one runs; the rest outlives the call and is held by reference.
            return [&, own] {
                for (std::size_t i = 0; i < both.size(); ++i) {
                    // Both programs ask for this path, such as \NEW\BOTH3R0, while the next one,
                    // such as \ONE0\D3, belongs to one of them. Mixing the two makes shared and
                    // separate registrations overlap in time.
                    dir_number((both[i] + "R" + tag).c_str());
                    dir_number((std::string("\\") + own + tag + "\\D" + std::to_string(i)).c_str());
                }
                return 0;
            };
        };
        pid_t other = fork();
        // This child forks again inside in_program, so its program runs at the same time as the
        // one the parent starts on the next line.
        if (other == 0) _exit(in_program(program("ONE")));
        EXPECT_EQ(in_program(program("TWO")), 0);
        int status = 0;
        waitpid(other, &status, 0);
        EXPECT_EQ(status, 0);
    }
    open_catalogs();
    std::map<std::string, int> paths = recorded_paths();
    for (int round = 0; round < 5; ++round)
        for (std::size_t i = 0; i < both.size(); ++i) {
            const std::string tag = std::to_string(round);
            for (const std::string& p : {both[i] + "R" + tag, "\\ONE" + tag + "\\D" + std::to_string(i),
                                         "\\TWO" + tag + "\\D" + std::to_string(i)}) {
                // Indexing the map gives 0 for a missing path, so this fails for a lost directory
                // as well as for one recorded twice.
                EXPECT_EQ(paths[p], 1) << p;
                std::uint16_t number = 0;
                EXPECT_TRUE(find_dir_entry(p.c_str(), &number)) << p;
            }
        }
    // Also covers recorded paths that the loops above did not ask for by name.
    for (const auto& [path, times] : paths) EXPECT_EQ(times, 1) << path;
    expect_sound('C');
    EXPECT_TRUE(shown_messages().empty());
}

TEST_F(CatalogWrites, TwoProgramsOnANewDriveLabelMakeOneDriveRecord) {
    for (int round = 0; round < 5; ++round) {
        // A label not used in an earlier round, so both programs find no drive record for it and
        // have to make one.
        map_drives(",label=NEW" + std::to_string(round));
        int numbers[2];
        // The pipe is made before the forks so that both programs inherit its writing end.
        if (pipe(numbers) != 0) FAIL();
        auto program = [&] {
            int n = drive_record().number;
            // Writes this small go into a pipe whole, so the two numbers cannot mix. The position
            // must not be 0, which would mean a drive record that exists in memory alone.
            return write(numbers[1], &n, sizeof n) == sizeof n && drive_record_position() != 0 ? 0 : 1;
        };
        pid_t other = fork();
        if (other == 0) _exit(in_program(program));
        EXPECT_EQ(in_program(program), 0);
        int status = 0;
        waitpid(other, &status, 0);
        EXPECT_EQ(status, 0);
        int a = 0, b = 0;
        ASSERT_EQ(read(numbers[0], &a, sizeof a), static_cast<ssize_t>(sizeof a));
        ASSERT_EQ(read(numbers[0], &b, sizeof b), static_cast<ssize_t>(sizeof b));
        close(numbers[0]);
        close(numbers[1]);
        // The numbers may arrive in either order; what counts is that both programs ended up with
        // the same drive.
        EXPECT_EQ(a, b) << "round " << round;
    }
    // One record per label, each with its root name registered once.
    open_catalogs();
    std::map<std::string, int> labels;
    std::uint8_t key[key_drive_size], bytes[drive_record_size];
    for (IsamPos pos = isam_first_key(key_drive, key); pos; pos = isam_next_key(key_drive, key)) {
        ASSERT_EQ(isam_read_vrecord(file_workstation, pos, bytes, sizeof bytes), 0);
        DriveRecord d;
        decode_drive_record(bytes, &d);
        ++labels[d.label];
    }
    std::map<std::string, int> paths = recorded_paths();
    for (int round = 0; round < 5; ++round) {
        EXPECT_EQ(labels["NEW" + std::to_string(round)], 1) << round;
        EXPECT_EQ(paths["ARCH1:NEW" + std::to_string(round)], 1) << round;
    }
    expect_sound('C');
    expect_sound('D');
}

TEST_F(CatalogWrites, AReadOnlyCatalogIsBrowsedAndToldOnce) {
    auto before = files_now();
    for (const std::string& dir : {host('C') + "/OVX", host('D') + "/OVX"}) chmod(dir.c_str(), 0555);
    // Opens the test's own directory to other users, since the child may change its user id and
    // must still reach the catalogs below.
    chmod(root.c_str(), 0755);
    map_drives(",label=ELSEWHERE");
    close_catalogs();
    // The program, as a user who cannot write there.
    pid_t pid = fork();
    if (pid == 0) {
        // Root is not bound by permission bits, so a run as root steps down to another id. The
        // group goes first, because after setuid the process may no longer change it.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
        // Which notices were already given is state copied by the fork; it is reset so that the
        // child can give its own.
        reset_catalog_write_notices();
        shown_messages().clear();
        isam_stop();
        isam_init(6, 32, 4);
        open_catalogs();   // a new label: its drive record is made in memory
        if (drive_record().number != 2 || drive_record_position() != 0) _exit(11);
        std::uint16_t a = dir_number("\\FRESH"), b = dir_number("\\FRESH\\DEEPER");
        std::uint16_t found = 0;
        // The number handed out for a directory that could not be written must be the one the list
        // of unrecorded directories returns.
        if (!find_unrecorded_dir("\\FRESH\\DEEPER", &found) || found != b) _exit(12);
        if (find_dir_entry("\\FRESH", &found)) _exit(13);   // nothing on disk
        if (dir_number("\\FRESH") != a) _exit(14);           // the same number all run long
        // A drive record and two directories could not be stored, yet the user is told once: one
        // message in all, number 815.
        if (std::count(shown_messages().begin(), shown_messages().end(), 815) != 1 || shown_messages().size() != 1)
            _exit(15);
        close_catalogs();
        isam_stop();
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // The rights are put back before the checks, so that a failure does not leave directories that
    // cannot be cleared away.
    for (const std::string& dir : {host('C') + "/OVX", host('D') + "/OVX"}) chmod(dir.c_str(), 0755);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(files_now(), before);
}

TEST_F(CatalogWrites, ASizeLimitInsideARegistrationIsToldAndLeavesTheHistorySound) {
    const std::string index = host('C') + "/OVX/AVNX.RVK";
    const auto size = static_cast<rlim_t>(fs::file_size(index));
    int code = in_program([&] {
        // The limit belongs to the process, so it is set in the child and leaves the test program
        // alone. It gives the index room for 600 more bytes, which 200 new directories are meant
        // to exceed.
        rlimit limit{size + 600, size + 600};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
        int unrecorded = 0;
        for (const std::string& p : new_paths("LIMIT", 200)) {
            std::uint16_t n = dir_number(p.c_str());
            std::uint16_t found = 0;
            // Once writing fails, dir_number still returns a number, and the unrecorded list must
            // agree with it.
            if (find_unrecorded_dir(p.c_str(), &found)) {
                if (found != n) return 11;
                ++unrecorded;
            }
        }
        // If nothing went unrecorded the limit was never reached, and the test would prove
        // nothing.
        if (unrecorded == 0) return 12;
        // Told once, with the file and the cause, and never as damage.
        const std::vector<int>& m = shown_messages();
        if (std::count(m.begin(), m.end(), 816) != 1 || m.size() != 1) {
            for (int n : m) std::fprintf(stderr, "message %d\n", n);
            return 13;
        }
        return 0;
    });
    EXPECT_EQ(code, 0);
    expect_sound('C');
    EXPECT_LE(fs::file_size(index), size + 600);
    // No journal file may remain in the directory once the program has ended.
    for (const auto& e : fs::directory_iterator(host('C') + "/OVX"))
        EXPECT_EQ(e.path().string().find("journal"), std::string::npos) << e.path();
}

TEST_F(CatalogWrites, AKillDuringRegistrationLeavesEveryFileOpenAndTheHistorySound) {
    // The fixed seed repeats the delays, but where the kill falls still depends on the machine.
    std::mt19937 rng(20261224);
    int undone = 0;
    for (int round = 0; round < 20; ++round) {
        close_catalogs();
        pid_t pid = fork();
        if (pid == 0) {
            isam_stop();
            isam_init(6, 32, 4);
            open_catalogs();
            // The loop has no end; the child leaves it through the SIGKILL below.
            for (int i = 0;; ++i)
                dir_number(("\\KILL" + std::to_string(round) + "\\D" + std::to_string(i) + "\\E").c_str());
        }
        // Between 2000 and 31999 microseconds, counted from the fork, so the kill may strike
        // during opening as well as during a registration.
        usleep(2000 + rng() % 30000);
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        // The next program opens every file (undoing what was cut short) and
        // goes on registering.
        int code = in_program([&] {
            // Counted before the new registration, so these are the files undone while the
            // catalogs were being opened.
            int told = static_cast<int>(std::count(shown_messages().begin(), shown_messages().end(), 817));
            dir_number(("\\AFTER" + std::to_string(round)).c_str());
            // Adding 10 keeps the count apart from failure codes such as 3: 12 means two files
            // were undone, and anything below 10 is an error.
            return 10 + told;
        });
        ASSERT_GE(code, 10) << "round " << round;
        undone += code - 10;
        expect_sound('C');
        // Stops at the first unsound round, before later ones can change the files further.
        if (HasFailure()) break;
    }
    // Reported and not tested, since it depends on timing whether a kill leaves something to undo.
    RecordProperty("files_undone", undone);
}

// The hook is a plain function and cannot capture anything, so the step to stop at is passed
// through this variable.
int stop_at = 0;
void stop_here(int step) {
    // Ends the process on the spot without closing the catalogs, so whatever is on disk at that
    // step stays as it is.
    if (step == stop_at) _exit(0);
}

TEST_F(CatalogWrites, AWriteCutShortIsUndoneOnOpeningAndTold) {
    auto before = files_now();
    int code = in_program([] {
        stop_at = 4;   // every file's new bytes in place, the write not yet happened
        // Set after in_program has opened the catalogs, so the steps counted belong to the
        // registration that follows.
        isam_set_commit_hook(stop_here);
        dir_number("\\CUT\\SHORT");
        // Reached only if the hook did not stop the process at step 4, so exit code 0 proves that
        // the write was cut short.
        return 1;
    });
    ASSERT_EQ(code, 0);
    // This opening in the parent does the undoing, which is why the messages are looked for here
    // and not in the child.
    open_catalogs();
    EXPECT_EQ(std::count(shown_messages().begin(), shown_messages().end(), 817), 2) << "AVPA and AVNX";
    EXPECT_EQ(recorded_paths().count("\\CUT\\SHORT"), 0u);
    close_catalogs();
    // Compared after closing: the undo must bring back the exact bytes from before the
    // registration and leave no extra file.
    EXPECT_EQ(files_now(), before);
    expect_sound('C');
}

}  // namespace
