// Whole files: written beside their place, put there only when complete.
#include "platform/dos/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "host_file.h"
#include "platform/dos/dos_state.h"
#include "platform/dos/dos_time.h"

namespace {

HostWriteCall write_call = ::write;
bool unnamed_files = true;
unsigned scratch_count = 0;
std::unique_ptr<char[]> spare_blocks[2];  // a copy uses two at a time

int fail(int dos_errno)
{
    set_dos_error(dos_errno);
    return -1;
}

std::string parent_of(const std::string& host)
{
    const std::size_t slash = host.rfind('/');
    return slash == 0 ? std::string("/") : host.substr(0, slash);
}

// A host name beside place that is no DOS name (it begins with a dot).
std::string scratch_beside(const std::string& place)
{
    return parent_of(place) + "/.~ovx" + std::to_string(::getpid()) + "-" + std::to_string(++scratch_count);
}

// The file systems that cannot make unnamed files answer with one of these.
bool no_unnamed_files(int host_errno)
{
    return host_errno == EOPNOTSUPP || host_errno == EISDIR || host_errno == EINVAL;
}

// Hands n bytes to the host whole: a short write goes on where it stopped, a
// write that takes nothing means a full device.
int write_out(WholeFile* f, const char* data, std::size_t n)
{
    while (n > 0) {
        const ssize_t written = write_call(f->fd, data, n);
        if (written > 0) {
            data += written;
            n -= std::size_t(written);
            continue;
        }
        const int e = written == 0 ? ENOSPC : errno;
        if (e == EINTR) continue;
        if (is_critical_errno(e) && raise_critical_error(f->drive, true)) continue;
        return fail(dos_errno_from_host(e));
    }
    return 0;
}

int flush_block(WholeFile* f)
{
    const std::size_t n = f->used;
    f->used = 0;
    return n == 0 ? 0 : write_out(f, f->block.get(), n);
}

// The source's DOS date and time on the new file: the host modification time
// itself when it says them, else the packed value the source's record keeps.
int take_time(WholeFile* f, int source)
{
    struct stat st;
    HostDosInfo info;
    if (::fstat(source, &st) != 0) return fail(dos_errno_from_host(errno));
    if (int rc = host_file_info({nullptr, source}, &info)) return fail(dos_errno_from_host(rc));
    if (packed_from_host_time(st.st_mtim.tv_sec) != info.packed) {
        const int rc = host_file_set_packed({nullptr, f->fd}, info.packed);
        return rc == 0 ? 0 : fail(dos_errno_from_host(rc));
    }
    const timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
    return ::futimens(f->fd, times) == 0 ? 0 : fail(dos_errno_from_host(errno));
}

// Links the unnamed file under name; a host errno on failure.
int link_unnamed(int fd, const std::string& name)
{
    char self[40];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    if (::linkat(AT_FDCWD, self, AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    if (errno != ENOENT) return errno;
    // Without /proc: the same through the handle (needs the privilege to).
    return ::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0 ? 0 : errno;
}

// Gives the complete file its place; a host errno on failure.
int put_in_place(WholeFile* f)
{
    if (!f->scratch.empty()) return ::rename(f->scratch.c_str(), f->place.c_str()) == 0 ? 0 : errno;
    if (!f->replaces) {
        const int rc = link_unnamed(f->fd, f->place);
        if (rc != EEXIST) return rc;
        // A file came to the place meanwhile: it is replaced, as it would
        // have been had it stood there before.
    }
    const std::string name = scratch_beside(f->place);
    if (int rc = link_unnamed(f->fd, name)) return rc;
    if (::rename(name.c_str(), f->place.c_str()) == 0) return 0;
    const int rc = errno;
    ::unlink(name.c_str());
    return rc;
}

}  // namespace

std::unique_ptr<char[]> take_io_block()
{
    for (auto& spare : spare_blocks)
        if (spare) return std::move(spare);
    return std::unique_ptr<char[]>(new (std::nothrow) char[block_io_size]);
}

void give_io_block(std::unique_ptr<char[]> block)
{
    for (auto& spare : spare_blocks)
        if (!spare) {
            spare = std::move(block);
            return;
        }
}

WholeFile::~WholeFile() { whole_discard(this); }

HostWriteCall set_host_write_call(HostWriteCall call)
{
    HostWriteCall previous = write_call;
    write_call = call ? call : ::write;
    return previous;
}

bool set_unnamed_files(bool allowed)
{
    const bool previous = unnamed_files;
    unnamed_files = allowed;
    return previous;
}

int whole_create(const char* path, WholeFile* out)
{
    whole_discard(out);
    DosPath p;
    if (resolve_runtime(path, true, &p) != 0) return -1;
    if (p.exists && (p.is_dir || host_read_only(p.host))) return fail(DOS_EACCES);
    out->drive = p.drive;
    out->place = p.host;
    out->replaces = p.exists;
    if (unnamed_files) {
        out->fd = ::open(parent_of(p.host).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (out->fd < 0 && !no_unnamed_files(errno)) return fail(dos_errno_from_host(errno));
    }
    if (out->fd < 0) {
        out->scratch = scratch_beside(p.host);
        out->fd = ::open(out->scratch.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (out->fd < 0) {
            const int e = errno;
            out->scratch.clear();
            return fail(dos_errno_from_host(e));
        }
    }
    // Without room for the block the bytes go to the host as they come.
    out->block = take_io_block();
    out->used = 0;
    return 0;
}

bool whole_replaces_file(const WholeFile* f, int fd)
{
    struct stat place, open_file;
    return f->replaces && ::stat(f->place.c_str(), &place) == 0 && ::fstat(fd, &open_file) == 0 &&
           place.st_dev == open_file.st_dev && place.st_ino == open_file.st_ino;
}

long whole_write(WholeFile* f, const void* data, std::size_t n)
{
    if (f->fd < 0) return fail(DOS_EBADF);
    if (!f->block) return write_out(f, static_cast<const char*>(data), n) == 0 ? long(n) : -1;
    const char* from = static_cast<const char*>(data);
    std::size_t left = n;
    while (left > 0) {
        const std::size_t room = block_io_size - f->used;
        const std::size_t take = left < room ? left : room;
        std::memcpy(f->block.get() + f->used, from, take);
        f->used += take;
        from += take;
        left -= take;
        if (f->used == block_io_size && flush_block(f) != 0) return -1;
    }
    return long(n);
}

int whole_commit(WholeFile* f, int time_source)
{
    if (f->fd < 0) return fail(DOS_EBADF);
    int failed = flush_block(f);
    if (failed == 0 && time_source >= 0) failed = take_time(f, time_source);
    // What is to replace a file reaches the device before the file goes.
    if (failed == 0 && f->replaces && ::fdatasync(f->fd) != 0) failed = fail(dos_errno_from_host(errno));
    if (failed == 0 && !f->scratch.empty()) {
        // A named file is closed first: a close that fails moves nothing.
        const int fd = f->fd;
        f->fd = -1;
        if (::close(fd) != 0) failed = fail(dos_errno_from_host(errno));
    }
    if (failed == 0) {
        if (int rc = put_in_place(f)) failed = fail(dos_errno_from_host(rc));
    }
    if (failed != 0) {
        whole_discard(f);
        return -1;
    }
    f->scratch.clear();
    int rc = 0;
    if (f->fd >= 0) {
        // An unnamed file is closed in its place; a close that fails there
        // takes a new file away again (one that replaced another has already
        // reached the device whole).
        rc = ::close(f->fd) == 0 ? 0 : fail(dos_errno_from_host(errno));
        f->fd = -1;
        if (rc != 0 && !f->replaces) ::unlink(f->place.c_str());
    }
    give_io_block(std::move(f->block));
    return rc;
}

void whole_discard(WholeFile* f)
{
    if (f->fd >= 0) ::close(f->fd);
    f->fd = -1;
    if (!f->scratch.empty()) ::unlink(f->scratch.c_str());
    f->scratch.clear();
    if (f->block) give_io_block(std::move(f->block));
    f->used = 0;
}
