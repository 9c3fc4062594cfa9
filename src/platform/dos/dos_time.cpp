// Packed DOS dates and times, and the services that read and set them and the
// attributes: on host paths, on DOS paths (43h) and on open handles (57h).
#include "platform/dos/dos_time.h"

#include <fcntl.h>
#include <sys/stat.h>


#include "host_file.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_state.h"

namespace {

// Reads and sets dates and attributes through HostFile, which names a file by an open handle, by a
// name under a directory handle, or by a plain host path. The host_ wrappers and the DOS calls
// share the same host_file_ functions; the DOS calls then translate host errors into DOS codes.
// Calls on a DOS path first resolve it with critical-error retries, while calls on a handle go
// straight to the file.
constexpr uint32_t earliest = packed_date_time(1980, 1, 1, 0, 0, 0);
// The seconds field counts in twos, so 29 stands for 58 seconds.
constexpr uint32_t latest = packed_date_time(2107, 12, 31, 23, 59, 29);

// 43h on a DOS path: resolves (through the critical-error handler) and runs op
// on the host path of an existing entry.
template <class Op>
int on_dos_path(const char* path, bool writing, Op op) {
    DosPath p;
    bool too_long = false;
    if (int code = resolve_with_retry(path, writing, &p, &too_long)) return code;
    // Resolving succeeds when only the last name is missing, so existence needs its own test.
    if (!p.exists) return DOSERR_FILE_NOT_FOUND;
    HostFile f{p.host.c_str(), -1};
    // Runs after the retry loop, so an error from op itself is translated at once and not retried.
    int rc = op(f);
    return rc == 0 ? 0 : doserr_from_host(rc);
}

}  // namespace

uint32_t packed_from_host_time(std::time_t t) {
    std::tm tm{};
    // tm_year counts from 1900: 80 is 1980 and 207 is 2107.
    if (!localtime_r(&t, &tm) || tm.tm_year < 80) return earliest;
    if (tm.tm_year > 207) return latest;
    // Odd seconds are lost: 14:30:11 is stored as field 5 and reads back as 14:30:10. Even a leap
    // second gives only 30, so a host time never yields the phantom mark 31.
    return packed_date_time(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec / 2);
}

std::time_t host_time_from_packed(uint32_t packed) {
    std::tm tm{};
    tm.tm_year = int(packed >> 25) + 80;
    // Fields out of range are carried over by mktime: month 0 becomes December of the year before,
    // and a seconds field of 31 (62 seconds) runs into the next minute.
    tm.tm_mon = int((packed >> 21) & 0x0F) - 1;
    tm.tm_mday = int((packed >> 16) & 0x1F);
    tm.tm_hour = int((packed >> 11) & 0x1F);
    tm.tm_min = int((packed >> 5) & 0x3F);
    tm.tm_sec = int(packed & 0x1F) * 2;
    // Lets mktime decide whether daylight saving time applies; 0 would shift summer times.
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

std::string host_file_whole_path(const HostFile& f) {
    return f.at >= 0 ? std::string(f.dir) + "/" + f.path : std::string(f.path);
}

// An open handle takes precedence over the path. Like the two calls below, this returns -1 and
// leaves the reason in errno, unlike the functions that return the errno itself.
int host_file_stat(const HostFile& f, struct stat* st) {
    return f.fd >= 0 ? fstat(f.fd, st) : fstatat(f.at >= 0 ? f.at : AT_FDCWD, f.path, st, 0);
}

int host_file_chmod(const HostFile& f, mode_t mode) {
    return f.fd >= 0 ? fchmod(f.fd, mode) : fchmodat(f.at >= 0 ? f.at : AT_FDCWD, f.path, mode, 0);
}

int host_file_set_mtime(const HostFile& f, std::time_t t) {
    // The access time is left as it is, and the modification time is set to a whole second.
    timespec times[2] = {{0, UTIME_OMIT}, {t, 0}};
    return f.fd >= 0 ? futimens(f.fd, times) : utimensat(f.at >= 0 ? f.at : AT_FDCWD, f.path, times, 0);
}

int host_dos_info(const char* host_path, HostDosInfo* out) { return host_file_info({host_path, -1}, out); }
int host_set_attributes(const char* host_path, uint8_t attributes) {
    return host_file_set_attributes({host_path, -1}, attributes);
}
int host_set_packed(const char* host_path, uint32_t packed) { return host_file_set_packed({host_path, -1}, packed); }
int host_set_archived(const char* host_path, uint32_t packed) {
    return host_file_set_archived({host_path, -1}, packed);
}

int dos_get_file_time(int fd, uint32_t* packed) {
    // A negative fd would make HostFile fall back to its path, which is null here.
    if (fd < 0) return DOSERR_INVALID_HANDLE;
    HostDosInfo info;
    int rc = host_file_info({nullptr, fd}, &info);
    if (rc != 0) return doserr_from_host(rc);
    *packed = info.packed;
    return 0;
}

int dos_set_file_time(int fd, uint32_t packed) {
    if (fd < 0) return DOSERR_INVALID_HANDLE;
    int rc = host_file_set_packed({nullptr, fd}, packed);
    return rc == 0 ? 0 : doserr_from_host(rc);
}

int dos_get_attributes(const char* path, uint8_t* attributes) {
    return on_dos_path(path, false, [&](const HostFile& f) {
        HostDosInfo info;
        int rc = host_file_info(f, &info);
        if (rc == 0) *attributes = info.attributes;
        return rc;
    });
}

int dos_set_attributes(const char* path, uint8_t attributes) {
    // Refused before the path is looked at, so even a missing file gives access denied for these
    // bits.
    if (attributes & (DA_DIRECTORY | DA_LABEL)) return DOSERR_ACCESS_DENIED;
    return on_dos_path(path, true, [&](const HostFile& f) { return host_file_set_attributes(f, attributes); });
}
