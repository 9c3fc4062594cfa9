// Two programs at one workstation: while another holds the workstation lock,
// an edit is refused with message 714 and changes nothing; a change another
// program stored while this one waited is kept when this one stores its own.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "common/menu_session.h"

namespace {

constexpr off_t config_at = 518;

std::string record_bytes(const MenuSession& s) {
    std::ifstream in(s.catalog("ASDB.RVK"), std::ios::binary);
    std::string bytes(272, '\0');
    in.seekg(config_at);
    in.read(bytes.data(), 272);
    return bytes;
}

// Another program: takes byte 0 of the lock file, tells the test, then (with
// a byte to write) stores that byte of the configuration record under the
// lock and keeps the lock `hold` seconds more.
pid_t hold_lock(const MenuSession& s, int hold, int offset = -1, char value = 0) {
    int ready[2];
    if (pipe(ready) != 0) return -1;
    const std::string lock = s.catalog("OVXLOCK").string();
    const std::string data = s.catalog("ASDB.RVK").string();
    pid_t child = fork();
    if (child == 0) {
        int fd = open(lock.c_str(), O_RDWR | O_CREAT, 0644);
        struct flock fl {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        fl.l_start = 0;
        fl.l_len = 1;
        char ok = fd >= 0 && fcntl(fd, F_OFD_SETLK, &fl) == 0 ? 'y' : 'n';
        if (write(ready[1], &ok, 1) != 1) _exit(1);
        if (offset >= 0) {
            sleep(1);
            int d = open(data.c_str(), O_RDWR);
            if (d < 0 || pwrite(d, &value, 1, config_at + offset) != 1) _exit(1);
            close(d);
        }
        sleep(static_cast<unsigned>(hold));
        _exit(0);
    }
    char ok = 0;
    if (read(ready[0], &ok, 1) != 1 || ok != 'y') child = -1;
    close(ready[0]);
    close(ready[1]);
    return child;
}

void end(pid_t child) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

TEST(TwoPrograms, AnEditWhileAnotherHoldsTheLockGets714AndChangesNothing) {
    MenuSession s;
    ASSERT_TRUE(s.build("locked", config_fixture()));
    const std::string before = record_bytes(s);
    pid_t other = hold_lock(s, 60);
    ASSERT_GT(other, 0);
    // Concurrent DMA in the form, then Ins in the protected volumes.
    const int status = s.menu("uc<Enter><Down><Down><Enter><check form><Esc><Esc>up<Enter><Ins><check volumes>"
                              "<Esc><Esc>q<Enter>");
    end(other);
    ASSERT_EQ(status, 0);
    const std::string screens = s.screens();
    const std::string form = screens.substr(screens.find("@ form"), screens.find("@ volumes") - screens.find("@ form"));
    const std::string volumes = screens.substr(screens.find("@ volumes"));
    EXPECT_NE(form.find("714: Workstation Catalog is locked by another user!"), std::string::npos) << form;
    EXPECT_NE(form.find("Concurrent DMA: NO"), std::string::npos) << form;
    EXPECT_NE(volumes.find("714: Workstation Catalog is locked by another user!"), std::string::npos) << volumes;
    EXPECT_NE(volumes.find("  2 Local Drive   F: (DISKF)"), std::string::npos) << volumes;
    EXPECT_EQ(record_bytes(s), before);
}

TEST(TwoPrograms, AChangeStoredByAnotherWhileThisOneWaitedIsKept) {
    MenuSession s;
    ASSERT_TRUE(s.build("waited", config_fixture()));
    // The other turns Allow Redirect (offset 249) to "n" and lets go after
    // about three seconds, while this one waits for the lock to toggle DMA.
    pid_t other = hold_lock(s, 2, 249, 'n');
    ASSERT_GT(other, 0);
    const int status = s.menu("uc<Enter><Down><Down><Enter><check stored><Esc>q<Enter>");
    end(other);
    ASSERT_EQ(status, 0);
    const std::string after = record_bytes(s);
    EXPECT_EQ(after[13], 'y');    // this one's change
    EXPECT_EQ(after[249], 'n');   // the other's, kept
    EXPECT_NE(s.screens().find("Allow Redirect: NO"), std::string::npos);
}

}  // namespace
