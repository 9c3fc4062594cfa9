// Host side of the kit's files: open, lock, map, grow, sync.
#include "platform/isam/file_map.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Record positions are 32 bits: one mapping covers every byte a file can have.
constexpr std::uint64_t map_reserve = std::uint64_t{1} << 32;

bool by_page = false;   // map_read_by_page was called

// A failed mmap passes through untouched, errno included, so callers test the result as if they
// had called mmap themselves.
void* new_mapping(void* p) {
    if (p != MAP_FAILED && by_page) madvise(p, map_reserve, MADV_RANDOM);
    return p;
}

// On failure m is left as it was and fd stays open: the caller closes it.
int map_fd(FileMap* m, int fd, bool writable) {
    struct stat st;
    if (fstat(fd, &st) != 0) return errno;
    if (!S_ISREG(st.st_mode)) return EISDIR;
    int prot = PROT_READ | (writable ? PROT_WRITE : 0);
    // The mapping covers the full 4 GiB whatever the file's length, so growth never moves base and
    // pointers into it stay good. Touching a page wholly past the host file's end raises SIGBUS.
    void* p = new_mapping(mmap(nullptr, map_reserve, prot, MAP_SHARED, fd, 0));
    if (p == MAP_FAILED) return errno;
    m->fd = fd;
    m->base = static_cast<std::uint8_t*>(p);
    m->size = m->host_size = static_cast<std::uint64_t>(st.st_size);
    m->writable = writable;
    m->device = static_cast<std::uint64_t>(st.st_dev);
    m->inode = static_cast<std::uint64_t>(st.st_ino);
    return 0;
}

}  // namespace

int map_open(FileMap* m, const char* path, MapOpen how, bool shared) {
    int flags = O_RDWR | O_CLOEXEC | (how == MapOpen::create ? O_CREAT | O_EXCL : 0);
    int fd = open(path, flags, 0666);
    bool writable = true;
    if (fd < 0 && how == MapOpen::existing && (errno == EACCES || errno == EROFS)) {
        fd = open(path, O_RDONLY | O_CLOEXEC);
        writable = false;
    }
    if (fd < 0) return errno;
    // Only a real conflict refuses the opening; any other flock failure, as on a file system
    // without such locks, lets it go on unlocked.
    if (flock(fd, (shared ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        close(fd);
        return EWOULDBLOCK;
    }
    int r = map_fd(m, fd, writable);
    if (r != 0) close(fd);
    return r;
}

int map_open_readonly(FileMap* m, const char* path) {
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    int r = map_fd(m, fd, false);
    if (r != 0) close(fd);
    return r;
}

namespace {

// How far ahead of the file's end the host file may grow: an eighth of the
// file, at least 64 KiB and at most 8 MiB.
std::uint64_t reserve_ahead(std::uint64_t size) {
    // A 100 KiB file gets 64 KiB, a 1 MiB file 128 KiB, a 100 MiB file 8 MiB.
    return std::min<std::uint64_t>(std::max<std::uint64_t>(size / 8, 64 << 10), 8 << 20);
}

}  // namespace

int map_grow(FileMap* m, std::uint64_t new_size) {
    if (new_size <= m->size) return 0;
    if (new_size > map_reserve) return EFBIG;
    if (new_size <= m->host_size) {
        m->grown += new_size - m->size;
        m->size = new_size;
        return 0;
    }
    const std::uint64_t from = std::max(m->size, m->host_size);
    // With a 1 MiB file just synced, growing by 4 KiB takes exactly 4 KiB, as grown is 0. The next
    // 4 KiB reserves another 4 KiB ahead, and the third step then fits without a host call.
    const std::uint64_t ahead = std::min(m->grown, reserve_ahead(m->size));
    std::uint64_t to = std::min(new_size + ahead, map_reserve);
    int r = posix_fallocate(m->fd, static_cast<off_t>(from), static_cast<off_t>(to - from));
    if (r != 0 && to > new_size) {   // no room ahead: only what was asked for
        to = new_size;
        r = posix_fallocate(m->fd, static_cast<off_t>(from), static_cast<off_t>(to - from));
    }
    if (r != 0) {
        struct stat st;   // a failed allocation may still have moved the end
        if (fstat(m->fd, &st) == 0) {
            m->host_size = static_cast<std::uint64_t>(st.st_size);
            // size follows what the host really added, but never passes the size asked for.
            m->size = std::min(std::max(m->size, m->host_size), new_size);
        }
        return r;
    }
    m->grown += new_size - m->size;
    m->host_size = to;
    m->size = new_size;
    return 0;
}

int map_release_reserve(FileMap* m) {
    m->grown = 0;
    if (m->host_size <= m->size || !m->writable) return 0;
    if (ftruncate(m->fd, static_cast<off_t>(m->size)) != 0) return errno;
    m->host_size = m->size;
    return 0;
}

int map_sync(FileMap* m) {
    if (!m->writable) return 0;
    // The cut comes first so that the sync also puts the final length on disk.
    if (int r = map_release_reserve(m)) return r;
    return fdatasync(m->fd) == 0 ? 0 : errno;
}

// Resetting m makes a second close harmless. Bytes held ahead are not cut here.
void map_close(FileMap* m) {
    if (m->base) munmap(m->base, map_reserve);
    if (m->fd >= 0) close(m->fd);
    *m = FileMap{};
}

// Bytes held ahead by this opening become part of size, since both sizes take the host's value.
int map_refresh_size(FileMap* m) {
    struct stat st;
    if (fstat(m->fd, &st) != 0) return errno;
    m->size = m->host_size = static_cast<std::uint64_t>(st.st_size);
    return 0;
}

int map_truncate(FileMap* m, std::uint64_t size) {
    if (ftruncate(m->fd, static_cast<off_t>(size)) != 0) return errno;
    m->size = m->host_size = size;
    m->grown = 0;
    return 0;
}

void map_read_by_page(std::uint8_t* base) {
    by_page = true;
    if (base) madvise(base, map_reserve, MADV_RANDOM);
}

std::uint8_t* map_private_view(const FileMap* m) {
    // Writing to a private mapping needs only a readable descriptor, so this works for read-only
    // files too. MAP_NORESERVE keeps the 4 GiB from being charged as memory.
    void* p = new_mapping(mmap(nullptr, map_reserve, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_NORESERVE, m->fd, 0));
    return p == MAP_FAILED ? nullptr : static_cast<std::uint8_t*>(p);
}

void map_drop_view(std::uint8_t* view) {
    if (view) munmap(view, map_reserve);
}

std::uint64_t map_page_size() {
    static const std::uint64_t page = static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
    return page;
}

bool map_share_view_from(const FileMap* m, std::uint8_t* view, std::uint64_t from, bool shared) {
    if (!view || from >= map_reserve) return true;
    // MAP_FIXED replaces the pages at their old addresses: pointers into the view stay valid, but
    // private changes from there on are lost. Sharing fails on a file opened read-only, because
    // the mapping asks for write access.
    int flags = MAP_FIXED | (shared ? MAP_SHARED : MAP_PRIVATE | MAP_NORESERVE);
    void* p = mmap(view + from, map_reserve - from, PROT_READ | PROT_WRITE, flags, m->fd, static_cast<off_t>(from));
    if (p != MAP_FAILED && by_page) madvise(p, map_reserve - from, MADV_RANDOM);
    return p != MAP_FAILED;
}

void map_reset_view(std::uint8_t* view, std::uint64_t from, std::uint64_t to) {
    const std::uint64_t page = map_page_size();
    // The range widens to whole pages: with 4096-byte pages, 5000 to 9000 becomes 4096 to 12288,
    // so private changes to neighbouring bytes go as well.
    std::uint64_t first = from / page * page, last = (to + page - 1) / page * page;
    if (view && last > first) madvise(view + first, last - first, MADV_DONTNEED);
}

// These locks belong to the opening, not the process, so two openings in one program also exclude
// each other.
int map_lock(FileMap* m, MapLock how, std::uint64_t byte) {
    if (!m->locks) return 0;
    struct flock fl {};
    fl.l_type = how == MapLock::shared ? F_RDLCK : how == MapLock::exclusive ? F_WRLCK : F_UNLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(byte);
    fl.l_len = 1;
    for (;;) {
        if (fcntl(m->fd, F_OFD_SETLK, &fl) == 0) return 0;
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EACCES) return EAGAIN;
        if (errno == EBADF) return EBADF;
        m->locks = false;   // ENOLCK, EINVAL, EOPNOTSUPP: no locks here
        return 0;
    }
}

bool map_held_elsewhere(FileMap* m, std::uint64_t byte) {
    if (!m->locks) return false;
    struct flock fl {};
    // Asking for a shared lock makes only an exclusive holder a conflict; readers and this
    // opening's own lock do not count. A failed query answers false.
    fl.l_type = F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(byte);
    fl.l_len = 1;
    return fcntl(m->fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
}
