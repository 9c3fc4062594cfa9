// Byte-range locks (5Ch) with fcntl open-file-description locks. "File sharing
// not installed" is a file system that refuses them.
#pragma once

#include <cstdint>

// 0, DOSERR_LOCK_VIOLATION when the range is held elsewhere,
// DOSERR_INVALID_FUNCTION when locks are not available, DOSERR_INVALID_HANDLE.
int dos_lock(int fd, uint32_t offset, uint32_t length);
int dos_unlock(int fd, uint32_t offset, uint32_t length);

// The blocking lock on byte 0: when the byte is held elsewhere the attempt is
// repeated up to 10 more times, about one second apart; where locks are not
// available it fails at once. 0 on success, else the DOS error code.
int blocking_lock(int fd);
int blocking_unlock(int fd);

// The call that sets and clears the locks: fcntl with F_OFD_SETLK. Another may
// be put in its place (a file system that refuses locks, in tests); returns the
// one that was in place.
struct flock;
using LockCall = int (*)(int fd, int command, struct flock* lock);
LockCall set_lock_call(LockCall call);
