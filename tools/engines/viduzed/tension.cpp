// VIDUZED /r: tensioning. A volume file has no tape to wind; a real tape
// drive is asked to retension (MTRETEN) when OVX_TAPE names one.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/mtio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tape_utility.h"

int tension_tape(const EngineArgs&) {
    std::string device;
    if (!tape_device(&device)) {
        std::printf("viduzed: Tension: the volumes of the tape library are files; there is nothing to tension\n");
        return engine_exit_ok;
    }
    int fd = ::open(device.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        std::fprintf(stderr, "viduzed: Tension: cannot open %s: %s\n", device.c_str(), std::strerror(errno));
        return engine_exit_failed;
    }
    struct mtop op = {};
    op.mt_op = MTRETEN;
    op.mt_count = 1;
    const int r = ::ioctl(fd, MTIOCTOP, &op);
    const int err = errno;
    ::close(fd);
    if (r != 0) {
        std::fprintf(stderr, "viduzed: Tension: the tape in %s cannot be retensioned: %s\n", device.c_str(), std::strerror(err));
        return engine_exit_failed;
    }
    std::printf("viduzed: Tension: the tape in %s is retensioned\n", device.c_str());
    return engine_exit_ok;
}
