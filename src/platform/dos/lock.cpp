// Byte-range locks on open handles, and the blocking lock of the catalog.
#include "platform/dos/lock.h"

#include <fcntl.h>

#include <cerrno>
#include <ctime>

#include "platform/dos/dos_error.h"

namespace {

constexpr int lock_retries = 10;

int fcntl_lock(int fd, int command, struct flock* lock) { return fcntl(fd, command, lock); }
LockCall lock_fn = fcntl_lock;

int lock_call(int fd, short type, uint32_t offset, uint32_t length) {
    if (length == 0) return DOSERR_INVALID_FUNCTION;  // fcntl would take it as "to the end of the file"
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = off_t(offset);
    fl.l_len = off_t(length);
    if (lock_fn(fd, F_OFD_SETLK, &fl) == 0) return 0;
    // A handle open for reading only can take a shared lock.
    if (errno == EBADF && type == F_WRLCK && fcntl(fd, F_GETFL) >= 0) {
        fl.l_type = F_RDLCK;
        if (lock_fn(fd, F_OFD_SETLK, &fl) == 0) return 0;
    }
    switch (errno) {
    case EACCES:
    case EAGAIN:
        return DOSERR_LOCK_VIOLATION;
    case EBADF:
        return DOSERR_INVALID_HANDLE;
    default:  // ENOLCK, EINVAL, EOPNOTSUPP ...: the file system takes no locks
        return DOSERR_INVALID_FUNCTION;
    }
}

void sleep_one_second() {
    timespec t{1, 0};
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

}  // namespace

LockCall set_lock_call(LockCall call) {
    LockCall previous = lock_fn;
    lock_fn = call ? call : fcntl_lock;
    return previous;
}

int dos_lock(int fd, uint32_t offset, uint32_t length) { return lock_call(fd, F_WRLCK, offset, length); }

int dos_unlock(int fd, uint32_t offset, uint32_t length) { return lock_call(fd, F_UNLCK, offset, length); }

int blocking_lock(int fd) {
    int r = dos_lock(fd, 0, 1);
    for (int tries = 0; r == DOSERR_LOCK_VIOLATION && tries < lock_retries; ++tries) {
        sleep_one_second();
        r = dos_lock(fd, 0, 1);
    }
    return r;
}

int blocking_unlock(int fd) { return dos_unlock(fd, 0, 1); }
