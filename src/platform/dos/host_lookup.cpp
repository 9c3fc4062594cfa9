// Host entries of DOS names.
#include "host_lookup.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "platform/dos/critical.h"
#include "platform/dos/dos_names.h"

namespace {

// Finds the host entry behind a DOS name, trying the two cheap spellings before a directory read.
// host_lookup passes each candidate to try_spelling, which checks it through entry_lstat and hands
// symbolic links to link_within_root. The stat pointer is shared state, so replacing it changes
// later lookups too.
EntryStatCall entry_stat = lstat;

// 0 found, ENOENT absent (or a link out of the root), else host errno.
int try_spelling(const DosDrive& drive, const std::string& dir, const std::string& spelling, HostEntry* out) {
    std::string path = dir + "/" + spelling;
    struct stat st;
    if (entry_lstat(path, &st) != 0) return (errno == ENOENT || errno == ENOTDIR) ? ENOENT : errno;
    bool is_dir = S_ISDIR(st.st_mode);
    // lstat describes the link itself, so is_dir stays false until link_within_root stores the
    // target's type.
    if (S_ISLNK(st.st_mode) && !link_within_root(drive, path, &is_dir)) return ENOENT;
    out->name = spelling;
    out->is_dir = is_dir;
    return 0;
}

}  // namespace

EntryStatCall set_entry_stat_call(EntryStatCall call) {
    EntryStatCall previous = entry_stat;
    // Null puts lstat back.
    entry_stat = call ? call : lstat;
    return previous;
}

int entry_lstat(const std::string& path, struct stat* st) { return entry_stat(path.c_str(), st); }

int entry_lstat_at(int dir_fd, const std::string& dir, const char* name, struct stat* st) {
    if (entry_stat == lstat) return fstatat(dir_fd, name, st, AT_SYMLINK_NOFOLLOW);
    return entry_stat((dir + "/" + name).c_str(), st);
}

bool within_root(const DosDrive& drive, const std::string& real) {
    const std::string& root = drive.real_root;
    if (real == root) return true;
    // The slash test below would refuse "/home" here, as its index 1 holds 'h'.
    if (root == "/") return true;
    // With root "/srv/c", "/srv/cd" shares the prefix but has 'd' at index 6, so it stays outside.
    return real.size() > root.size() && real.compare(0, root.size(), root) == 0 && real[root.size()] == '/';
}

bool link_within_root(const DosDrive& drive, const std::string& path, bool* is_dir) {
    char real[PATH_MAX];
    // realpath also fails on a dangling link, which therefore counts as absent.
    if (!realpath(path.c_str(), real) || !within_root(drive, real)) return false;
    struct stat st;
    if (stat(real, &st) != 0) return false;
    *is_dir = S_ISDIR(st.st_mode);
    return true;
}

int host_lookup(const DosDrive& drive, const std::string& dir, const std::string& name, HostEntry* out) {
    int r = try_spelling(drive, dir, name, out);
    // A failure such as EACCES ends the search instead of passing for a missing name.
    if (r != ENOENT) return r;
    std::string lower = name;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    // A name without letters, such as "123", is not tried twice.
    if (lower != name) {
        r = try_spelling(drive, dir, lower, out);
        if (r != ENOENT) return r;
    }
    std::vector<std::string> others;
    if (int rc = other_spellings(dir, name, &others)) return rc;
    for (const std::string& spelling : others) {
        // A listed name may have vanished or lead outside the root, and then the next one gets its
        // turn.
        r = try_spelling(drive, dir, spelling, out);
        if (r != ENOENT) return r;
    }
    return ENOENT;
}
