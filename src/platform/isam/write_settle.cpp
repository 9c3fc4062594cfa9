// Journals beside the files: the one a write fills, and settling what a
// writer that stopped left there (its write undone, or its end made good).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/isam/write_internal.h"

bool path_exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

mode_t file_mode(const Container& c) {
    struct stat st;
    return fstat(c.map.fd, &st) == 0 ? (st.st_mode & 0666) : 0644;
}

// This opening's journal, open and still the one beside the file.
bool own_journal(const Container& c) {
    if (c.journal_fd < 0) return false;
    struct stat a, b;
    return fstat(c.journal_fd, &a) == 0 && stat(journal_path(c.path).c_str(), &b) == 0 && a.st_ino == b.st_ino &&
           a.st_dev == b.st_dev;
}

void close_journal(Container& c) {
    if (c.journal_fd >= 0) close(c.journal_fd);
    c.journal_fd = -1;
}

// The journal file a write of c will fill: this opening's own, or a new one
// once whatever lies there has been settled. 0 or 37.
int prepare_journal(FileWrite& f) {
    Container& c = *f.c;
    if (own_journal(c)) return 0;
    close_journal(c);
    std::string path = journal_path(c.path);
    if (path_exists(path))
        if (int r = settle_on_open(c)) return r;
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, file_mode(c));
    if (fd < 0) return write_failure(errno, c);
    c.journal_fd = fd;
    f.journal_made = true;
    return 0;
}

// The journal's stretches put back into the file (the write undone in it).
int put_back(Container& c, const Journal& j) {
    for (const JournalStretch& s : j.stretches) {
        if (std::uint64_t{s.offset} + s.length > c.map.size) return ISAM_DAMAGED;
        std::memcpy(c.map.base + s.offset, s.bytes, s.length);
    }
    if (c.map.size > j.size)
        if (int r = map_truncate(&c.map, j.size)) return write_failure(r, c);
    if (int r = map_sync(&c.map)) return write_failure(r, c);
    return 0;
}

// A super-journal goes when no journal names it any more.
void tidy_super(const std::string& super) {
    std::vector<std::uint8_t> bytes;
    if (read_whole_file(super, &bytes) != 0) return;
    std::vector<std::string> journals;
    if (decode_super_journal(bytes, &journals))
        for (const std::string& path : journals) {
            std::vector<std::uint8_t> jb;
            Journal j;
            if (read_whole_file(path, &jb) == 0 && decode_journal(jb, &j) && j.super == super) return;
        }
    unlink(super.c_str());
}

namespace {

// What a write cut short had grown the file by, beyond the physical end of
// the header the file keeps: cut off (bytes there mean nothing, and a file
// that never shrinks back would keep them for ever). 0 or 37.
int cut_to_physical_end(Container& c) {
    if (c.map.size < isam_header_block || c.map.base[header_update_mark_at] == isam_update_mark) return 0;
    IsamHeader host;
    decode_header(c.map.base, &host);
    const std::uint64_t end = std::uint64_t{host.physical_end} + 1;
    if (c.map.size <= end || end < isam_header_block) return 0;
    if (int e = map_truncate(&c.map, end)) return write_failure(e, c);
    return 0;
}

}  // namespace

int settle_on_open(Container& c) {
    std::string path = journal_path(c.path);
    std::vector<std::uint8_t> bytes;
    const bool marked = c.map.size > header_update_mark_at && c.map.base[header_update_mark_at] == isam_update_mark;
    int r = read_whole_file(path, &bytes);
    if (r == ENOENT) return marked && !c.damaged ? ISAM_DAMAGED : 0;
    if (r != 0) return ISAM_CANNOT_OPEN;
    if (!c.map.writable) return ISAM_DAMAGED;
    Journal j;
    if (!decode_journal(bytes, &j)) {
        // Never whole, so nothing of its write reached the file but the room
        // it grew the file by.
        if (!marked)
            if (int e = cut_to_physical_end(c)) return e;
        unlink(path.c_str());
        return marked && !c.damaged ? ISAM_DAMAGED : 0;
    }
    const bool happened = j.super.empty() ? j.state == journal_committed : !path_exists(j.super);
    if (!happened) {
        if (int e = put_back(c, j)) return e;
        c.rolled_back = true;
    } else {
        if (marked && !c.damaged) c.map.base[header_update_mark_at] = 0;
        // A write of several files stopped before its super-journal was made
        // never reached the files; only the room it had grown them by is
        // left, beyond the physical end their headers still have.
        IsamHeader host;
        decode_header(c.map.base, &host);
        if (c.map.size > j.size && std::uint64_t{host.physical_end} + 1 <= j.size)
            if (int e = map_truncate(&c.map, j.size)) return write_failure(e, c);
        // A later write of the same opening cut short before it reached its
        // journal leaves the room it grew the file by.
        if (int e = cut_to_physical_end(c)) return e;
        if (int e = map_sync(&c.map)) return write_failure(e, c);
    }
    if (own_journal(c)) close_journal(c);
    unlink(path.c_str());
    if (!j.super.empty()) tidy_super(j.super);
    c.seen.clear();
    return 0;
}

int settle_on_close(Container& c) {
    if (!c.shared || c.journal_fd < 0) return 0;
    int r = 0;
    if (write_lock(c.map) == 0) {
        if (own_journal(c)) r = settle_on_open(c);
        write_unlock(c.map);
    }
    close_journal(c);
    return r == 0 ? 0 : ISAM_WRITE_ERROR;
}

