// A real tape drive through the standard mtio ioctls: only rewinding,
// winding to the end of the data and file marks; everything else is plain
// sequential reads and writes.
#include <sys/ioctl.h>
#include <sys/mtio.h>

#include <cerrno>

#include "engines/common/volume_internal.h"

namespace {

int tape_op(int fd, short op, int count) {
    struct mtop mt = {};
    mt.mt_op = op;
    mt.mt_count = count;
    for (;;) {
        if (::ioctl(fd, MTIOCTOP, &mt) == 0) return 0;
        if (errno != EINTR) return errno;
    }
}

}  // namespace

bool is_tape(int fd) {
    struct mtget status = {};
    return ::ioctl(fd, MTIOCGET, &status) == 0;
}

int tape_rewind(int fd) { return tape_op(fd, MTREW, 1); }
int tape_to_end_of_data(int fd) { return tape_op(fd, MTEOM, 1); }
int tape_write_file_mark(int fd) { return tape_op(fd, MTWEOF, 1); }

// A tape is made blank by a file mark at its beginning: whatever follows it
// is no longer read (a security erase of the whole tape takes hours and is
// not what "Erase tape" is asked for).
int tape_erase(int fd) {
    if (int err = tape_rewind(fd)) return err;
    if (int err = tape_write_file_mark(fd)) return err;
    return tape_rewind(fd);
}
