// The run time's file calls with DOS meanings: error numbers 2, 13, 17, 18, 24.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "dos_fixture.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/dos_path.h"

namespace {

// Calls the DOS file functions on two laid-out drives and checks both what they return and what
// they do to the host files. One test goes through failing calls and their error numbers, one
// follows a chain of successful changes, and one uses up the descriptors. SetUp provides what the
// failures need: a read-only file, a full and an empty directory, a nested one, and a second drive
// as the target of a rename.
class FilesTest : public DosTest {
protected:
    void SetUp() override {
        DosTest::SetUp();
        std::string c = lay_out("c", R"(
file LOCKED.TXT size=5 attr=R
file notes.txt text="abc"
dir  FULL
file FULL/ONE.TXT
dir  EMPTY
dir  DESK/INNER
)");
        std::string d = lay_out("d", "drive D\ndir X\n");
        use_drives(c + ";" + d);
    }
};

struct Outcome {
    int result;
    int error;  // run-time error number when result is -1
};

// Turns a handle of 0 or more into 0, since its number depends on what else is open. dos_error is
// asked only after a failure, as success promises nothing about it.
Outcome outcome(int result) { return {result < 0 ? -1 : 0, result < 0 ? dos_error() : 0}; }

}  // namespace

// The cases share one drive and run in order, so a failing call must also leave the drive
// unchanged: NOTES.TXT is used again after several of them. Some numbers differ from what the
// host's own calls give: making an existing directory is 13, not 17, removing a full one is 13,
// not "not empty", and removing a file as a directory is 2.
TEST_F(FilesTest, CallsFailWithTheErrorNumbersDosGives) {
    struct Case {
        const char* what;
        int (*call)();
        Outcome expected;
    } cases[] = {
        {"open missing", [] { return dos_open("C:\\NONE.TXT", O_RDONLY); }, {-1, DOS_ENOENT}},
        {"open read-only file for writing", [] { return dos_open("C:\\LOCKED.TXT", O_RDWR); }, {-1, DOS_EACCES}},
        {"truncate read-only file", [] { return dos_create("C:\\LOCKED.TXT"); }, {-1, DOS_EACCES}},
        {"open a directory", [] { return dos_open("C:\\FULL", O_RDONLY); }, {-1, DOS_EACCES}},
        {"exclusive create of an existing file",
         [] { return dos_open("C:\\NOTES.TXT", O_RDWR | O_CREAT | O_EXCL); }, {-1, DOS_EEXIST}},
        {"create under a missing directory", [] { return dos_create("C:\\NONE\\A.TXT"); }, {-1, DOS_ENOENT}},
        {"create a name DOS cannot hold", [] { return dos_create("C:\\LONG NAME.TEXT"); }, {-1, DOS_ENOENT}},
        {"delete read-only file", [] { return dos_unlink("C:\\LOCKED.TXT"); }, {-1, DOS_EACCES}},
        {"delete a directory", [] { return dos_unlink("C:\\EMPTY"); }, {-1, DOS_EACCES}},
        {"delete missing", [] { return dos_unlink("C:\\NONE.TXT"); }, {-1, DOS_ENOENT}},
        {"rename across drives", [] { return dos_rename("C:\\NOTES.TXT", "D:\\NOTES.TXT"); }, {-1, DOS_EXDEV}},
        {"rename onto an existing file", [] { return dos_rename("C:\\NOTES.TXT", "C:\\LOCKED.TXT"); },
         {-1, DOS_EACCES}},
        {"rename missing", [] { return dos_rename("C:\\NONE.TXT", "C:\\X.TXT"); }, {-1, DOS_ENOENT}},
        {"move a directory into itself", [] { return dos_rename("C:\\DESK", "C:\\DESK\\INNER\\W"); },
         {-1, DOS_EACCES}},
        {"make an existing directory", [] { return dos_mkdir("C:\\FULL"); }, {-1, DOS_EACCES}},
        {"make under a missing directory", [] { return dos_mkdir("C:\\NONE\\SUB"); }, {-1, DOS_ENOENT}},
        {"remove a directory that is not empty", [] { return dos_rmdir("C:\\FULL"); }, {-1, DOS_EACCES}},
        {"remove the root", [] { return dos_rmdir("C:\\"); }, {-1, DOS_EACCES}},
        {"remove a file as a directory", [] { return dos_rmdir("C:\\NOTES.TXT"); }, {-1, DOS_ENOENT}},
        {"open on a drive that is not there", [] { return dos_open("Q:\\A.TXT", O_RDONLY); }, {-1, DOS_ENOENT}},
    };
    for (const Case& k : cases) {
        Outcome got = outcome(k.call());
        EXPECT_EQ(got.result, k.expected.result) << k.what;
        EXPECT_EQ(got.error, k.expected.error) << k.what;
    }
}

TEST_F(FilesTest, SuccessfulCallsChangeTheDriveAsDosWould) {
    int fd = dos_create("c:\\desk\\new.txt");
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "12345", 5), 5);
    // Cuts the five bytes written to two, which is the size checked after the close.
    ASSERT_EQ(dos_truncate(fd, 2), 0);
    ASSERT_EQ(dos_close(fd), 0);
    EXPECT_EQ(std::filesystem::file_size(host("c/DESK/NEW.TXT")), 2u);  // new names in upper case
    ASSERT_EQ(dos_rename("C:\\DESK\\NEW.TXT", "C:\\EMPTY\\MOVED.TXT"), 0);
    EXPECT_TRUE(std::filesystem::exists(host("c/EMPTY/MOVED.TXT")));
    // The host file is notes.txt in lower case, so the rename has to find it without regard to
    // case.
    ASSERT_EQ(dos_rename("C:\\NOTES.TXT", "C:\\RENAMED.TXT"), 0);
    EXPECT_TRUE(std::filesystem::exists(host("c/RENAMED.TXT")));
    ASSERT_EQ(dos_unlink("C:\\EMPTY\\MOVED.TXT"), 0);
    ASSERT_EQ(dos_mkdir("C:\\EMPTY\\SUB"), 0);
    ASSERT_EQ(dos_chdir("C:\\EMPTY\\SUB"), 0);
    // SUB is empty, so being the current directory is the only thing that keeps it. Once the
    // current directory is the root again, the same removal works, and EMPTY can follow because
    // MOVED.TXT is already gone.
    Outcome busy = outcome(dos_rmdir("C:\\EMPTY\\SUB"));  // a current directory stays
    EXPECT_EQ(busy.error, DOS_EACCES);
    ASSERT_EQ(dos_chdir("\\"), 0);
    EXPECT_EQ(dos_rmdir("C:\\EMPTY\\SUB"), 0);
    EXPECT_EQ(dos_rmdir("C:\\EMPTY"), 0);
    EXPECT_FALSE(std::filesystem::exists(host("c/EMPTY")));
    // Appending and reading back through a lower case name of an upper case file.
    fd = dos_open("c:\\renamed.txt", O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "d", 1), 1);
    dos_close(fd);
    // The three bytes "abc" from the description and the appended "d".
    EXPECT_EQ(std::filesystem::file_size(host("c/RENAMED.TXT")), 4u);
    std::string where;
    ASSERT_EQ(dos_host_path("C:\\RENAMED.TXT", &where), 0);
    EXPECT_EQ(where, std::filesystem::canonical(host("c/RENAMED.TXT")).string());
}

TEST_F(FilesTest, RunningOutOfHandlesGivesError24) {
    rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    // dup returns the lowest free descriptor, and the limit is one above the highest number
    // allowed. If probe is 5, the limit becomes 8 and at most 5, 6 and 7 can still be opened, so
    // the loop ends after a few rounds.
    int probe = dup(0);
    ASSERT_GE(probe, 0);
    close(probe);
    rlimit low = saved;
    low.rlim_cur = rlim_t(probe + 3);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    std::vector<int> open_files;
    int fd;
    while ((fd = dos_open("C:\\NOTES.TXT", O_RDONLY)) >= 0) open_files.push_back(fd);
    // Taken before the closes, which could change the error. The old limit also comes back before
    // the checks, so that a failure report can open files.
    int error = dos_error();
    for (int f : open_files) close(f);
    setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_EQ(error, DOS_EMFILE);
    // At least one open worked, so the error came from the limit and not from the file.
    EXPECT_FALSE(open_files.empty());
}
