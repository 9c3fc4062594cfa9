// Extended attributes of a host file in each of its forms. A name inside an
// open directory is read with the kernel's calls relative to that directory
// (Linux 6.13 on); where the kernel, or a filter in front of it, does not
// know them, the directory's host path is used instead.
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "host_file.h"

// The calls have one number on every architecture that shares the kernel's
// common table.
#if !defined(SYS_getxattrat) &&                                                                                  \
    (defined(__x86_64__) || defined(__i386__) || defined(__aarch64__) || defined(__arm__) || defined(__riscv) || \
     defined(__powerpc__) || defined(__s390x__) || defined(__loongarch__))
#define SYS_setxattrat 463
#define SYS_getxattrat 464
#endif

namespace {

// The kernel's struct xattr_args.
struct XattrArgs {
    uint64_t value;
    uint32_t size;
    uint32_t flags;
};
static_assert(sizeof(XattrArgs) == 16);

bool at_calls_missing = false;  // the kernel answered ENOSYS once

// Runs the call relative to the directory; true when its answer stands, false
// when the path form has to answer instead.
template <class Call>
bool at_call_answers(Call call, long* result) {
    if (at_calls_missing) return false;
    *result = call();
    if (*result >= 0 || (errno != ENOSYS && errno != EPERM)) return true;
    if (errno == ENOSYS) at_calls_missing = true;
    return false;  // EPERM: a filter may refuse the call itself, the path form decides
}

}  // namespace

ssize_t host_file_get_xattr(const HostFile& f, const char* name, char* buf, size_t size) {
    if (f.fd >= 0) return fgetxattr(f.fd, name, buf, size);
    if (f.at < 0) return getxattr(f.path, name, buf, size);
#ifdef SYS_getxattrat
    long n = 0;
    XattrArgs args{reinterpret_cast<uintptr_t>(buf), uint32_t(size), 0};
    if (at_call_answers([&] { return syscall(SYS_getxattrat, f.at, f.path, 0, name, &args, sizeof args); }, &n))
        return n;
#endif
    return getxattr(host_file_whole_path(f).c_str(), name, buf, size);
}

int host_file_set_xattr(const HostFile& f, const char* name, const void* value, size_t size) {
    if (f.fd >= 0) return fsetxattr(f.fd, name, value, size, 0);
    if (f.at < 0) return setxattr(f.path, name, value, size, 0);
#ifdef SYS_setxattrat
    long n = 0;
    XattrArgs args{reinterpret_cast<uintptr_t>(value), uint32_t(size), 0};
    if (at_call_answers([&] { return syscall(SYS_setxattrat, f.at, f.path, 0, name, &args, sizeof args); }, &n))
        return int(n);
#endif
    return setxattr(host_file_whole_path(f).c_str(), name, value, size, 0);
}
