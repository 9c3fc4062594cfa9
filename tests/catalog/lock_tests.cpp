// The workstation lock against a second process.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "catalog/catalog.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/lock.h"
#include "catalog_fixture.h"

// Forks a child that holds the lock, then checks that the parent's attempt is refused after 9 to
// 13 seconds and succeeds once the child is gone.
TEST_F(CatalogTest, LockHeldElsewhereIsRefusedAfterItsRetries) {
    make_workstation();
    make_histories({'C'});
    go_to('C');
    setenv("OVX_PATH", "D:\\OVX", 1);
    catalog_startup();

    // Our own lock is taken, held once, and released.
    EXPECT_EQ(lock_catalog(), 1);
    EXPECT_EQ(lock_catalog(), 1);
    EXPECT_EQ(unlock_catalog(), 1);
    EXPECT_EQ(unlock_catalog(), 1);

    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int fd = dos_open(catalog_path("\\OVXLOCK"), O_RDWR);
        char ok = fd >= 0 && dos_lock(fd, 0, 1) == 0 ? 'y' : 'n';
        // _exit ends the child without running the exit handlers it inherited from the test
        // program.
        if (write(ready[1], &ok, 1) != 1) _exit(1);
        pause();
        _exit(0);
    }
    char ok = 0;
    // Waits for the child's report; without it the parent could try before the lock is held.
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 'y');

    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(lock_catalog(), 0);
    double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(waited, 9.0);
    EXPECT_LE(waited, 13.0);

    // waitpid returns only after the child has ended, so its lock is released before the next
    // attempt.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    // Once the other holder is gone the lock is ours again.
    EXPECT_EQ(lock_catalog(), 1);
    EXPECT_EQ(unlock_catalog(), 1);
}
