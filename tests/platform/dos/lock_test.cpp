// Byte-range locks and the blocking lock of the catalog.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>

#include "dos_fixture.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/lock.h"

namespace {

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Stands in for the host's lock call through set_lock_call and fails each time with ENOLCK, the
// answer of a file system that offers no locks.
int refuse_locks(int, int, struct flock*) {
    errno = ENOLCK;
    return -1;
}

class LockTest : public DosTest {
protected:
    std::string file;
    void SetUp() override {
        DosTest::SetUp();
        file = host("OVXLOCK");
        std::ofstream(file) << "";
    }
};

}  // namespace

TEST_F(LockTest, LocksBelongToTheirHandle) {
    // Two separate opens of one file, so the locks of a and b can conflict although both handles
    // are in the same process.
    int a = open(file.c_str(), O_RDWR), b = open(file.c_str(), O_RDWR);
    ASSERT_EQ(dos_lock(a, 0, 1), 0);
    EXPECT_EQ(dos_lock(b, 0, 1), DOSERR_LOCK_VIOLATION);
    // Bytes 1 to 10 do not touch byte 0, which a holds, so the ranges do not overlap.
    EXPECT_EQ(dos_lock(b, 1, 10), 0);  // the next bytes are free
    // Closing another handle of the same file does not drop the lock.
    close(open(file.c_str(), O_RDONLY));
    EXPECT_EQ(dos_lock(b, 0, 1), DOSERR_LOCK_VIOLATION);
    ASSERT_EQ(dos_unlock(a, 0, 1), 0);
    EXPECT_EQ(dos_lock(b, 0, 1), 0);
    EXPECT_EQ(dos_lock(a, 0, 0), DOSERR_INVALID_FUNCTION);  // no "rest of the file" locks
    EXPECT_EQ(dos_lock(-1, 0, 1), DOSERR_INVALID_HANDLE);
    int r = open(file.c_str(), O_RDONLY);
    EXPECT_EQ(dos_lock(r, 20, 1), 0);  // a handle open for reading locks too
    close(r);
    close(a);
    close(b);
}

TEST_F(LockTest, SecondProcessGivesUpAfterTenMoreTriesAboutASecondApart) {
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child opens the file itself after the fork, so the lock belongs to a handle that the
        // parent does not share and goes when the child exits.
        int fd = open(file.c_str(), O_RDWR);
        char c = blocking_lock(fd) == 0 ? 'y' : 'n';
        // The byte written tells the parent how the lock went. The read then blocks, which keeps
        // the lock held until the parent writes to release.
        if (write(ready[1], &c, 1) != 1 || read(release[0], &c, 1) != 1) _exit(2);
        _exit(0);  // the lock goes with the process
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    int fd = open(file.c_str(), O_RDWR);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(blocking_lock(fd), DOSERR_LOCK_VIOLATION);
    double waited = seconds_since(start);
    // Ten more tries about a second apart make about 10 seconds. The bounds leave room for
    // slightly short sleeps and for a busy machine.
    EXPECT_GE(waited, 9.5);
    EXPECT_LE(waited, 13.0);
    ASSERT_EQ(write(release[1], "x", 1), 1);
    int status = 0;
    // Waiting for the child's exit makes sure its lock is gone, so the next blocking_lock must
    // succeed at its first try.
    waitpid(child, &status, 0);
    EXPECT_EQ(status, 0);
    start = std::chrono::steady_clock::now();
    EXPECT_EQ(blocking_lock(fd), 0);
    EXPECT_LT(seconds_since(start), 0.5);
    EXPECT_EQ(blocking_unlock(fd), 0);
    close(fd);
    for (int p : {ready[0], ready[1], release[0], release[1]}) close(p);
}

TEST_F(LockTest, WithoutLocksTheBlockingLockFailsAtOnce) {
    LockCall previous = set_lock_call(refuse_locks);
    int fd = open(file.c_str(), O_RDWR);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(blocking_lock(fd), DOSERR_INVALID_FUNCTION);
    EXPECT_LT(seconds_since(start), 0.5);
    // The replaced call must come back before the next lock, since the setting is not tied to the
    // handle: the same fd locks normally afterwards.
    set_lock_call(previous);
    EXPECT_EQ(blocking_lock(fd), 0);
    close(fd);
}
