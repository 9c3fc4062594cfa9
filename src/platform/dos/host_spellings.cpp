// The other spellings of DOS names in a host directory: the names that are
// neither all upper case nor all lower case ("Read.Me"), which a lookup can
// only find by reading the whole directory.
//
// The spellings of the directory read last are kept, by DOS name, for as
// long as its names provably stay what they were: an inotify watch on it
// reports every name that comes or goes, and only a name of mixed case (or
// the directory itself going, or a lost event) makes it be read again. So
// looking up many names that are not there (a copy of 10,000 files into one
// directory) reads the directory once, not once a name. Where changes may
// come from elsewhere unseen (network and user-space file systems), or
// inotify is not to be had, the directory is read at every lookup.
#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <strings.h>
#include <unordered_map>

#include "host_lookup.h"
#include "platform/dos/dos_names.h"

namespace {

struct Index {
    bool valid = false;
    std::string dir;
    dev_t dev = 0;
    ino_t ino = 0;
    int watch = -1;
    std::unordered_map<std::string, std::vector<std::string>> spellings;  // by upper case DOS name
};

Index kept;  // the directory read last
int notify = -2;  // the inotify handle; -2 not opened yet, -1 none to be had

bool has_upper(const char* s)
{
    for (; *s; ++s)
        if (*s >= 'A' && *s <= 'Z') return true;
    return false;
}
bool has_lower(const char* s)
{
    for (; *s; ++s)
        if (*s >= 'a' && *s <= 'z') return true;
    return false;
}
bool mixed_spelling(const char* host_name)
{
    return has_upper(host_name) && has_lower(host_name) && is_dos_name(host_name);
}

std::string upper(const char* s)
{
    std::string u = s;
    for (char& c : u)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return u;
}

// File systems whose names may change without a local event.
bool changes_unseen(int dir_fd)
{
    struct statfs fs;
    if (fstatfs(dir_fd, &fs) != 0) return true;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x6969:      // NFS
    case 0xFF534D42:  // CIFS
    case 0xFE534D42:  // SMB2
    case 0x517B:      // SMB
    case 0x65735546:  // FUSE
    case 0x01021997:  // 9P
    case 0x00C36400:  // Ceph
    case 0x5346414F:  // AFS
        return true;
    default:
        return false;
    }
}

void forget()
{
    if (kept.watch >= 0 && notify >= 0) inotify_rm_watch(notify, kept.watch);
    kept = Index{};
}

// Reads the events waiting: what is kept stays only when none of them can
// change an answer.
void take_events()
{
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(notify, buffer, sizeof buffer);
        if (n <= 0) return;
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            at += ssize_t(sizeof(inotify_event) + e->len);
            if (!kept.valid || e->wd != kept.watch) continue;
            if ((e->mask & (IN_Q_OVERFLOW | IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT)) ||
                (e->len > 0 && mixed_spelling(e->name)))
                forget();
        }
    }
}

// Reads the mixed spellings of the open directory into `spellings`.
int read_spellings(int dir_fd, std::unordered_map<std::string, std::vector<std::string>>* spellings)
{
    DIR* d = fdopendir(dir_fd);
    if (!d) {
        const int e = errno;
        ::close(dir_fd);
        return e;
    }
    errno = 0;
    while (const dirent* e = readdir(d))
        if (mixed_spelling(e->d_name)) (*spellings)[upper(e->d_name)].push_back(e->d_name);
    const int failed = errno;
    closedir(d);
    for (auto& [name, list] : *spellings)
        std::sort(list.begin(), list.end(),
                  [](const std::string& a, const std::string& b) { return host_spelling_before(a.c_str(), b.c_str()); });
    return failed;
}

// A fresh index of dir, watched when it can be; 0 or the host errno.
int index_directory(const std::string& dir)
{
    forget();
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    struct stat st;
    if (fstat(fd, &st) != 0) {
        const int e = errno;
        ::close(fd);
        return e;
    }
    // The watch comes before the reading, so that a name that comes while
    // the directory is read is reported too.
    if (notify >= 0 && !changes_unseen(fd))
        kept.watch = inotify_add_watch(notify, dir.c_str(),
                                        IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF |
                                            IN_MOVE_SELF | IN_ONLYDIR);
    struct stat again;
    const bool watched = kept.watch >= 0 && ::stat(dir.c_str(), &again) == 0 && again.st_dev == st.st_dev &&
                         again.st_ino == st.st_ino;
    if (const int rc = read_spellings(fd, &kept.spellings)) {
        forget();
        return rc;
    }
    if (!watched) {
        // Good for this lookup only.
        if (kept.watch >= 0) inotify_rm_watch(notify, kept.watch);
        kept.watch = -1;
        return 0;
    }
    kept.valid = true;
    kept.dir = dir;
    kept.dev = st.st_dev;
    kept.ino = st.st_ino;
    return 0;
}

bool index_holds(const std::string& dir)
{
    if (!kept.valid || kept.dir != dir) return false;
    take_events();
    struct stat st;
    // The path may lead to another directory now (one above it renamed).
    return kept.valid && ::stat(dir.c_str(), &st) == 0 && st.st_dev == kept.dev && st.st_ino == kept.ino;
}

// The watch is taken only once one directory is read again and again: an
// inotify handle, once opened, costs every run of the program some
// milliseconds at its end (the kernel lets a watch group go slowly), which a
// few lookups at start-up never win back.
constexpr int reads_before_watching = 3;
std::string unwatched_dir;
int unwatched_reads = 0;

bool wants_watch(const std::string& dir)
{
    if (dir != unwatched_dir) {
        unwatched_dir = dir;
        unwatched_reads = 0;
    }
    return ++unwatched_reads >= reads_before_watching;
}

}  // namespace

int other_spellings(const std::string& dir, const std::string& name, std::vector<std::string>* out)
{
    if (notify == -2 && wants_watch(dir)) {
        notify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (notify < 0) notify = -1;
    }
    if (!index_holds(dir)) {
        if (const int rc = index_directory(dir)) return rc == ENOTDIR ? ENOENT : rc;
    }
    out->clear();
    const auto found = kept.spellings.find(name);
    if (found != kept.spellings.end()) *out = found->second;
    if (!kept.valid) kept.spellings.clear();
    return 0;
}
