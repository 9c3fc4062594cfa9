// The run time's file calls over DOS paths, with DOS meanings over POSIX calls.
#include "platform/dos/dos_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/dos/dos_state.h"
#include "platform/dos/dos_time.h"
#include "platform/dos/find.h"

namespace {

// Carries out file and directory calls on DOS paths by resolving each path to a host path,
// checking the DOS rules and then making the POSIX call. The checks come first because POSIX
// allows things that DOS refuses, such as deleting a read-only file. A failure leaves a run-time
// number in the shared error variable and returns -1, or a null pointer for the current directory.
// The comparison of two files is the exception: it answers 0 when anything fails.
int fail(int errno_value) {
    set_dos_error(errno_value);
    return -1;
}

// Reads errno, so it must come straight after the failed host call, before anything else can
// change it.
int fail_host() { return fail(dos_errno_from_host(errno)); }

}  // namespace

// The owner's write bit stands for the DOS read-only attribute. A file whose status cannot be read
// counts as writable, and the host call that follows reports the error.
bool host_read_only(const std::string& host) {
    struct stat st;
    return stat(host.c_str(), &st) == 0 && !(st.st_mode & S_IWUSR);
}

namespace {

bool is_root(const DosPath& p) { return std::strcmp(p.dos, "\\") == 0; }

// True when p is the current directory of its drive.
bool is_current_directory(const DosPath& p) {
    char dir[DOS_CWD_SIZE];
    return dos_drive_directory(p.drive - 'A' + 1, dir, sizeof dir) == 0 && std::strcmp(dir, p.dos) == 0;
}

}  // namespace

int dos_open(const char* path, int flags) {
    // O_TRUNC changes the file even when combined with O_RDONLY, so it counts as writing.
    bool writing = (flags & O_ACCMODE) != O_RDONLY || (flags & O_TRUNC);
    DosPath p;
    if (resolve_runtime(path, writing, &p) != 0) return -1;
    if (p.exists) {
        // POSIX would open a directory for reading, so it has to be refused here.
        if (p.is_dir) return fail(DOS_EACCES);
        if ((flags & O_CREAT) && (flags & O_EXCL)) return fail(DOS_EEXIST);
        if (writing && host_read_only(p.host)) return fail(DOS_EACCES);
    } else if (!(flags & O_CREAT)) {
        return fail(DOS_ENOENT);
    }
    // O_CLOEXEC keeps the descriptor out of programs started by dos_run_command.
    int fd = ::open(p.host.c_str(), flags | O_CLOEXEC, 0666);
    return fd >= 0 ? fd : fail_host();
}

int dos_create(const char* path) { return dos_open(path, O_RDWR | O_CREAT | O_TRUNC); }

int dos_close(int fd) { return ::close(fd) == 0 ? 0 : fail_host(); }

int dos_truncate(int fd, uint64_t size) {
    // off_t is signed, so a larger size would turn negative in the cast.
    if (size > uint64_t(INT64_MAX)) return fail(DOS_EINVAL);
    return ftruncate(fd, off_t(size)) == 0 ? 0 : fail_host();
}

int dos_unlink(const char* path) {
    DosPath p;
    if (resolve_runtime(path, true, &p) != 0) return -1;
    if (!p.exists) return fail(DOS_ENOENT);
    // The host asks for write permission on the directory, not on the file, so a read-only file
    // has to be refused here.
    if (p.is_dir || host_read_only(p.host)) return fail(DOS_EACCES);
    return ::unlink(p.host.c_str()) == 0 ? 0 : fail_host();
}

int dos_rename(const char* from, const char* to) {
    DosPath a, b;
    if (resolve_runtime(from, true, &a) != 0 || resolve_runtime(to, true, &b) != 0) return -1;
    // Drive letters are compared, not host devices: two drives may share a host file system where
    // the rename would succeed.
    if (a.drive != b.drive) return fail(DOS_EXDEV);
    if (!a.exists) return fail(DOS_ENOENT);
    if (b.exists) return fail(DOS_EACCES);
    size_t n = std::strlen(a.dos);
    // The backslash test tells a child from a longer name. Moving \A (n = 2) to \A\B is refused,
    // while \AB has 'B' at index 2 and passes. The root already ends in a backslash, so it needs
    // its own test.
    bool into_itself = std::strncmp(b.dos, a.dos, n) == 0 && b.dos[n] == '\\';
    if (a.is_dir && (is_root(a) || into_itself)) return fail(DOS_EACCES);
    // renameat2 refuses to replace an entry that appeared since the check.
    if (renameat2(AT_FDCWD, a.host.c_str(), AT_FDCWD, b.host.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // The general table would give 17 for EEXIST; 13 matches the check above, so callers see one
    // number for a target that exists.
    return errno == EEXIST ? fail(DOS_EACCES) : fail_host();
}

int dos_mkdir(const char* path) {
    DosPath p;
    if (resolve_runtime(path, true, &p) != 0) return -1;
    if (p.exists) return fail(DOS_EACCES);
    return ::mkdir(p.host.c_str(), 0777) == 0 ? 0 : fail_host();
}

int dos_rmdir(const char* path) {
    DosPath p;
    if (resolve_runtime(path, true, &p) != 0) return -1;
    if (!p.exists || !p.is_dir) return fail(DOS_ENOENT);
    if (is_root(p) || is_current_directory(p)) return fail(DOS_EACCES);
    // A directory that still has entries fails here with ENOTEMPTY, which becomes DOS_EACCES.
    return ::rmdir(p.host.c_str()) == 0 ? 0 : fail_host();
}

int dos_chdir(const char* path) {
    DosPath p;
    if (resolve_runtime(path, false, &p) != 0) return -1;
    if (!p.exists || !p.is_dir) return fail(DOS_ENOENT);
    std::vector<std::string> parts;
    char drive = 0;
    bool too_long = false;
    dos_split_path(path, false, &drive, &parts, &too_long);
    // Only the drive's recorded directory changes; the host process stays where it is, which is
    // why dos_run_command changes directory in its child.
    set_drive_directory(drive, parts);
    return 0;
}

char* dos_getcwd(char* buffer, int size) {
    char dir[DOS_CWD_SIZE];
    if (dos_drive_directory(0, dir, sizeof dir) != 0) {
        set_dos_error(DOS_ENOENT);
        return nullptr;
    }
    int n = std::snprintf(buffer, size_t(size), "%c:%s", 'A' + dos_current_disk(), dir);
    // snprintf returns the length it needed without the closing zero, so n equal to size is
    // already cut short: "C:\OVX" needs 7 bytes.
    if (n < 0 || n >= size) {
        set_dos_error(DOS_EINVAL);
        return nullptr;
    }
    return buffer;
}

namespace {

// The status of an entry from its DOS attributes, size and packed time.
void fill_stat(uint8_t attributes, uint64_t size, uint32_t packed, DosStat* out) {
    bool dir = attributes & DA_DIRECTORY;
    out->mode = uint16_t((dir ? DOS_S_IFDIR : DOS_S_IFREG) | DOS_S_IREAD | ((attributes & DA_READONLY) ? 0 : DOS_S_IWRITE));
    out->size = size;
    // There is only one packed time to work from, so all three times are equal.
    out->atime = out->mtime = out->ctime = host_time_from_packed(packed);
    out->attributes = attributes;
    out->packed = packed;
}

}  // namespace

int dos_stat(const char* path, DosStat* out) {
    DosPath p;
    if (resolve_runtime(path, false, &p) != 0) return -1;
    if (!p.exists) return fail(DOS_ENOENT);
    HostDosInfo info;
    if (int rc = host_dos_info(p.host.c_str(), &info)) return fail(dos_errno_from_host(rc));
    fill_stat(info.attributes, info.size, info.packed, out);
    return 0;
}

// Builds the same record as dos_stat from an entry already found, without resolving a path again.
void dos_stat_of_entry(const FindEntry& entry, DosStat* out) {
    fill_stat(entry.attributes, entry.size, entry.packed(), out);
}

int dos_same_file(const char* a, const char* b) {
    DosPath pa, pb;
    if (dos_resolve(a, &pa) != 0 || dos_resolve(b, &pb) != 0 || !pa.exists || !pb.exists) return 0;
    struct stat sa, sb;
    // Device and inode together identify a host file, so different spellings, links and
    // overlapping drives compare as the same.
    if (::stat(pa.host.c_str(), &sa) != 0 || ::stat(pb.host.c_str(), &sb) != 0) return 0;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino ? 1 : 0;
}
