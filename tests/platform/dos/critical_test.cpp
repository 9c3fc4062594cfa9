// Critical errors: a drive whose directory is gone asks the program's handler.
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dos_fixture.h"
#include "platform/dos/critical.h"
#include "platform/dos/disk.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/find.h"

namespace {

std::vector<std::string> asked;  // message and question of every call
std::string gone_root;           // restored before a Retry
// What the handler returns. SetUp does not reset it, so a test that expects a question sets it
// first.
int answer = CRIT_FAIL;

int failing_errno = 0;            // the error the drive's entries answer with, 0 for none

// Stands in for the user. On Retry it mends the drive before answering, both by making the
// directory again and by clearing the injected error, since the repeated operation would otherwise
// fail and ask once more. create_directory accepts a directory that already exists.
int handler(const CriticalError& e) {
    asked.push_back(std::string(e.message) + " / " + e.question);
    if (answer == CRIT_RETRY) {
        std::filesystem::create_directory(gone_root);
        failing_errno = 0;
    }
    return answer;
}

// Replaces the layer's lstat call. Only paths that begin with drive D's host directory fail, so
// drive C keeps working while the fault is on.
int failing_lstat(const char* path, struct stat* st) {
    if (failing_errno && std::string(path).find(gone_root) == 0) {
        errno = failing_errno;
        return -1;
    }
    return lstat(path, st);
}

// Drive D is mapped while its directory exists and loses it at the end of SetUp, so a test begins
// with a drive that is known but does not answer. The flag and the handler outlive a test, hence
// the new operation here and the handler's removal in TearDown.
class CriticalTest : public DosTest {
protected:
    void SetUp() override {
        DosTest::SetUp();
        std::string c = lay_out("c", "dir GONE\n");
        std::string d = lay_out("d", "drive D\nfile DATA.TXT size=1\n");
        use_drives(c + ";" + d);
        gone_root = host("d");
        asked.clear();
        new_critical_operation();
        set_critical_handler(handler);
        std::filesystem::remove_all(gone_root);
    }
    void TearDown() override {
        set_critical_handler(nullptr);
        DosTest::TearDown();
    }
};

}  // namespace

TEST_F(CriticalTest, RetryAfterTheDirectoryIsBackRepeatsTheOperation) {
    answer = CRIT_RETRY;
    EXPECT_EQ(dos_chdir("D:\\"), 0);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "Not ready reading drive D / Abort, Retry, Ignore, Fail?");
    EXPECT_EQ(critical_error_flag(), 0);
    // The restored drive answers without asking again.
    int fd = dos_create("D:\\NEW.TXT");
    EXPECT_GE(fd, 0);
    dos_close(fd);
    EXPECT_EQ(asked.size(), 1u);
}

TEST_F(CriticalTest, AnyOtherAnswerFailsTheCallAndSetsTheFlag) {
    struct Case {
        const char* what;
        // Each lambda turns its call's own way of reporting failure into true: nonzero, negative,
        // an error code, or 1 from disk_free, whose drive 4 is D.
        bool (*failed)();
        const char* message;
    } cases[] = {
        {"chdir", [] { return dos_chdir("D:\\") != 0; }, "Not ready reading drive D"},
        {"create", [] { return dos_create("D:\\X.TXT") < 0; }, "Not ready writing drive D"},
        {"find first",
         [] {
             uint8_t rec[FIND_RECORD_SIZE];
             return find_first("D:\\*.*", 0x16, rec) == DOSERR_NOT_READY;
         },
         "Not ready reading drive D"},
        {"free space",
         [] {
             DiskFree f;
             return disk_free(4, &f) == 1;
         },
         "Not ready reading drive D"},
    };
    for (int a : {CRIT_FAIL, CRIT_ABORT, CRIT_IGNORE}) {
        answer = a;
        for (const Case& k : cases) {
            asked.clear();
            // Needed for every case: within one operation a second failure asks nothing, and the
            // count of one below would not hold.
            new_critical_operation();
            EXPECT_TRUE(k.failed()) << k.what;
            ASSERT_EQ(asked.size(), 1u) << k.what;
            // Only the part before the separator is compared, so the choices offered do not matter
            // here.
            EXPECT_EQ(asked[0].substr(0, asked[0].find(" / ")), k.message);
            EXPECT_EQ(critical_error_flag(), -1) << k.what;
            EXPECT_EQ(critical_error_drive(), 'D') << k.what;
        }
    }
    // Without a handler the call fails the same way.
    set_critical_handler(nullptr);
    new_critical_operation();
    EXPECT_EQ(dos_open("D:\\DATA.TXT", O_RDONLY), -1);
    EXPECT_EQ(critical_error_flag(), -1);
}

// The root of drive C is still there, which makes this an ordinary missing path with the run
// time's error and no question.
TEST_F(CriticalTest, AMissingDirectoryInsideADriveIsNoCriticalError) {
    std::filesystem::remove(host("c/GONE"));
    EXPECT_EQ(dos_chdir("C:\\GONE"), -1);
    EXPECT_EQ(dos_error(), DOS_ENOENT);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(critical_error_flag(), 0);
}

TEST_F(CriticalTest, ASearchWhoseDriveGoesAwayMidwayAsks) {
    answer = CRIT_FAIL;
    std::filesystem::create_directory(gone_root);
    // Three files, so that two are still to be found when the directory goes. The next call must
    // then report the drive as not ready and not simply the end of the search.
    for (const char* name : {"A.TXT", "B.TXT", "C.TXT"}) std::ofstream(gone_root + "/" + name) << "x";
    uint8_t rec[FIND_RECORD_SIZE];
    ASSERT_EQ(find_first("D:\\*.*", 0, rec), 0);
    std::filesystem::remove_all(gone_root);
    EXPECT_EQ(find_next(rec), DOSERR_NOT_READY);
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(critical_error_flag(), -1);
}

TEST_F(CriticalTest, EntriesThatAnswerWithAnIoErrorAsk) {
    std::filesystem::create_directory(gone_root);
    std::ofstream(gone_root + "/DATA.TXT") << "x";
    // The replaced call is shared by the whole test binary, so the previous one is put back at the
    // end of the test.
    EntryStatCall previous = set_entry_stat_call(failing_lstat);
    for (int e : {EIO, ENXIO, ENOTCONN, ESTALE, ENOMEDIUM}) {
        // Set anew on each pass, as the Retry half of the pass before has cleared it.
        failing_errno = e;
        answer = CRIT_FAIL;
        asked.clear();
        new_critical_operation();
        EXPECT_EQ(dos_open("D:\\DATA.TXT", O_RDONLY), -1) << e;
        EXPECT_EQ(asked.size(), 1u) << e;
        EXPECT_EQ(critical_error_flag(), -1);
        answer = CRIT_RETRY;  // the handler clears the fault
        new_critical_operation();
        int fd = dos_open("D:\\DATA.TXT", O_RDONLY);
        EXPECT_GE(fd, 0) << e;
        dos_close(fd);
        EXPECT_EQ(critical_error_flag(), 0);
    }
    // Other failures are plain errors.
    failing_errno = EACCES;
    // The directory exists and only access is refused, so the open fails without a question.
    asked.clear();
    EXPECT_EQ(dos_open("D:\\DATA.TXT", O_RDONLY), -1);
    EXPECT_TRUE(asked.empty());
    set_entry_stat_call(previous);
}

TEST_F(CriticalTest, OneQuestionPerOperation) {
    answer = CRIT_FAIL;
    uint8_t rec[FIND_RECORD_SIZE];
    // Everything the operation does on the drive after a failed question
    // fails at once, as for a drive that is not ready.
    EXPECT_NE(dos_chdir("D:\\"), 0);
    // Clearing the flag does not start a new operation: the calls below still fail without asking,
    // and they set the flag again.
    set_critical_error_flag(0);   // tested and cleared on the way, as callers do
    EXPECT_EQ(find_first("D:\\*.*", 0x16, rec), DOSERR_NOT_READY);
    EXPECT_LT(dos_create("D:\\X.TXT"), 0);
    EXPECT_EQ(critical_error_flag(), -1);
    EXPECT_EQ(asked.size(), 1u);
    // The next operation asks again; Retry keeps asking while the drive fails.
    new_critical_operation();
    EXPECT_EQ(critical_error_flag(), 0);
    EXPECT_NE(dos_chdir("D:\\"), 0);
    EXPECT_EQ(asked.size(), 2u);
    new_critical_operation();
    answer = CRIT_RETRY;
    EXPECT_EQ(dos_chdir("D:\\"), 0);   // the handler brought the directory back
    // One question for each of the three operations: two answered Fail and one answered Retry.
    EXPECT_EQ(asked.size(), 3u);
}
