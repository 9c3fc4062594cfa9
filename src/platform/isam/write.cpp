// Writes of shared openings: the locks, the private views, the commit through
// the journals (journal.h), undoing a write, and settling what a writer that
// stopped left behind. Reads take the shared lock and see headers another
// program changed.
#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/isam/journal.h"
#include "platform/isam/kit.h"

// The write in progress on one file.
struct FileWrite {
    Container* c = nullptr;
    std::uint8_t* view = nullptr;     // private view (shared openings only)
    std::uint64_t size_before = 0;
    std::vector<std::uint32_t> units; // changed units, in the order first changed
    std::vector<bool> noted;          // noted[u]: unit u is among them
    bool journal_made = false;        // its journal file was made by this write
    bool journal_hot = false;         // its journal may be needed to undo the write later
    bool locked = false;
};

namespace {

constexpr std::uint32_t unit_size = 512;
// How long a lock held by another program is waited for.
constexpr auto lock_patience = std::chrono::seconds(10);

struct Write {
    std::vector<FileWrite> files;   // in lock order
    int depth = 0;                  // isam_begin_write nesting
    bool implicit = false;          // a write of one operation
    int error = 0;                  // the first failure: the write can only be undone
};

Write* current = nullptr;
Container* operation = nullptr;   // the file whose change is under way
IsamWriteFailure last_failure;
void (*commit_hook)(int step) = nullptr;

void reached(int step) {
    if (commit_hook) commit_hook(step);
}

int cause_of(int host_errno) {
    switch (host_errno) {
    case ENOSPC:
    case EDQUOT: return ISAM_CAUSE_FULL;
    case EFBIG: return ISAM_CAUSE_TOO_BIG;
    case EIO: return ISAM_CAUSE_IO;
    case EACCES:
    case EPERM:
    case EROFS: return ISAM_CAUSE_DENIED;
    case EAGAIN: return ISAM_CAUSE_BUSY;
    default: return ISAM_CAUSE_OTHER;
    }
}

bool exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

mode_t file_mode(const Container& c) {
    struct stat st;
    return fstat(c.map.fd, &st) == 0 ? (st.st_mode & 0666) : 0644;
}

std::uint64_t new_write_id() {
    static std::uint64_t counter = 0;
    auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    std::uint64_t z = (static_cast<std::uint64_t>(getpid()) << 40) ^ static_cast<std::uint64_t>(now) ^ ++counter;
    z += 0x9E3779B97F4A7C15ull;   // splitmix64
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Backing off while another program holds a lock, for a while.
struct Patience {
    std::chrono::steady_clock::time_point until = std::chrono::steady_clock::now() + lock_patience;
    std::chrono::microseconds pause{50};
    // False once patience has run out.
    bool wait() {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::microseconds(20000));
        return true;
    }
};

void release(FileMap& m) {
    map_lock(&m, MapLock::release, lock_byte);
    map_lock(&m, MapLock::release, pending_byte);
}

void unlock_all(Write& w) {
    for (FileWrite& f : w.files)
        if (f.locked) {
            release(f.c->map);
            f.locked = false;
        }
}

// Every shared file of the write locked: first each one's pending byte, all
// at once (when one is held elsewhere none is kept while waiting for it, so
// that two writers never wait for each other), which keeps new readers out;
// then each file byte, once the readers inside have finished.
int lock_all(Write& w) {
    Patience patience;
    for (;;) {
        FileWrite* busy = nullptr;
        for (FileWrite& f : w.files) {
            if (!f.c->shared) continue;
            int r = map_lock(&f.c->map, MapLock::exclusive, pending_byte);
            if (r == EAGAIN) {
                busy = &f;
                break;
            }
            if (r != 0) {
                unlock_all(w);
                return write_failure(r == EBADF ? EACCES : r, *f.c);
            }
            f.locked = true;
        }
        if (!busy) break;
        unlock_all(w);
        if (!patience.wait()) return write_failure(EAGAIN, *busy->c);
    }
    for (FileWrite& f : w.files) {
        if (!f.c->shared) continue;
        int r;
        while ((r = map_lock(&f.c->map, MapLock::exclusive, lock_byte)) == EAGAIN)
            if (!patience.wait()) break;
        if (r != 0) {
            unlock_all(w);
            return write_failure(r == EBADF ? EACCES : r, *f.c);
        }
    }
    return 0;
}

}  // namespace

int write_lock(FileMap& m) {
    Patience patience;
    int r;
    while ((r = map_lock(&m, MapLock::exclusive, pending_byte)) == EAGAIN)
        if (!patience.wait()) return EAGAIN;
    if (r != 0) return r;
    while ((r = map_lock(&m, MapLock::exclusive, lock_byte)) == EAGAIN)
        if (!patience.wait()) break;
    if (r != 0) map_lock(&m, MapLock::release, pending_byte);
    return r;
}

void write_unlock(FileMap& m) { release(m); }

int read_lock(FileMap& m) {
    // A writer waiting is looked for at most once a millisecond: readers one
    // after another then keep it waiting that long at most, and a read of
    // one call costs two lock calls, not three.
    constexpr std::int64_t look_every = 1000000;   // nanoseconds
    Patience patience;
    for (;;) {
        const std::int64_t now = std::chrono::steady_clock::now().time_since_epoch().count();
        const bool look = now - m.pending_seen > look_every;
        if (!look || !map_held_elsewhere(&m, pending_byte)) {
            if (look) m.pending_seen = now;
            int r = map_lock(&m, MapLock::shared, lock_byte);
            if (r != EAGAIN) return r;
        }
        if (!patience.wait()) return EAGAIN;
    }
}

void read_unlock(FileMap& m) { map_lock(&m, MapLock::release, lock_byte); }

namespace {

std::size_t header_bytes(const Container& c) { return static_cast<std::size_t>(isam_header_block) * c.hd.blocks.size(); }

void note_seen(Container& c) {
    std::size_t n = std::min<std::uint64_t>(header_bytes(c), c.map.size);
    c.seen.assign(c.map.base, c.map.base + n);
}

// The headers as the file has them now; recovers from a writer that stopped
// when `exclusive` (this program holds the file's exclusive lock). 0, the
// error that refuses the file, or -1 when recovery needs the exclusive lock.
int refresh(Container& c, bool exclusive) {
    std::size_t n = header_bytes(c);
    if (c.seen.size() == n && c.map.size >= n && std::memcmp(c.map.base, c.seen.data(), n) == 0) return 0;
    if (map_refresh_size(&c.map) != 0) return ISAM_CANNOT_OPEN;
    ContainerHeaders fresh;
    int r = read_headers(c.map.base, c.map.size, &fresh);
    if (r == ISAM_DAMAGED && c.map.size > header_update_mark_at && c.map.base[header_update_mark_at] == isam_update_mark) {
        if (c.damaged) {
            r = read_headers(c.map.base, c.map.size, &fresh, true);
        } else {
            if (!exclusive) return -1;
            if ((r = settle_on_open(c)) == 0) r = read_headers(c.map.base, c.map.size, &fresh);
        }
    }
    if (r != 0) return r;
    if (fresh.blocks.size() != c.hd.blocks.size()) return ISAM_BAD_MEMBER;
    c.hd = fresh;
    compute_shapes(c);
    note_seen(c);
    return 0;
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
    if (exists(path))
        if (int r = settle_on_open(c)) return r;
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, file_mode(c));
    if (fd < 0) return write_failure(errno, c);
    c.journal_fd = fd;
    f.journal_made = true;
    return 0;
}

FileWrite* holding(Write& w, const Container& c) {
    for (FileWrite& f : w.files)
        if (f.c == &c) return &f;
    return nullptr;
}

// The view's pages that the write changed go back to what the file holds;
// the kit reads and writes the file's mapping again.
void leave_view(FileWrite& f) {
    std::vector<std::uint32_t> units = f.units;
    std::sort(units.begin(), units.end());
    for (std::size_t i = 0; i < units.size();) {
        std::size_t j = i + 1;
        while (j < units.size() && units[j] <= units[j - 1] + 8) ++j;
        map_reset_view(f.view, std::uint64_t{units[i]} * unit_size, (std::uint64_t{units[j - 1]} + 1) * unit_size);
        i = j;
    }
    f.c->base = f.c->map.base;
}

// Back to the file as it was: the view left, what the write grew cut off,
// the headers read again, the locks released.
void undo(Write& w) {
    for (FileWrite& f : w.files) {
        Container& c = *f.c;
        if (f.view) {
            leave_view(f);
            if (c.map.size > f.size_before && c.map.writable) map_truncate(&c.map, f.size_before);
            if (!f.journal_hot && own_journal(c)) {
                unlink(journal_path(c.path).c_str());
                close_journal(c);
            }
            c.seen.clear();
            ContainerHeaders fresh;
            if (read_headers(c.map.base, c.map.size, &fresh, true) == 0 && fresh.blocks.size() == c.hd.blocks.size()) {
                c.hd = fresh;
                compute_shapes(c);
                note_seen(c);
            }
        }
        c.write = nullptr;
    }
    unlock_all(w);
}

// Stretches of whole units, the runs of consecutive changed units clipped to
// `end`; unit 0 (the header, where the mark goes) is always among them.
std::vector<std::pair<std::uint64_t, std::uint64_t>> runs_of(FileWrite& f, std::uint64_t end) {
    if (f.noted.empty() || !f.noted[0]) {
        if (f.noted.empty()) f.noted.resize(1);
        f.noted[0] = true;
        f.units.push_back(0);
    }
    std::sort(f.units.begin(), f.units.end());
    std::vector<std::pair<std::uint64_t, std::uint64_t>> runs;
    for (std::uint32_t u : f.units) {
        std::uint64_t from = std::uint64_t{u} * unit_size;
        if (from >= end) break;
        std::uint64_t to = std::min<std::uint64_t>(from + unit_size, end);
        if (!runs.empty() && runs.back().second == from)
            runs.back().second = to;
        else
            runs.emplace_back(from, to);
    }
    return runs;
}

Journal journal_of(FileWrite& f, std::uint64_t id, const std::string& super) {
    Journal j;
    j.id = id;
    j.size = f.size_before;
    j.super = super;
    for (auto [from, to] : runs_of(f, f.size_before))
        j.stretches.push_back(JournalStretch{static_cast<std::uint32_t>(from), f.c->map.base + from,
                                             static_cast<std::uint32_t>(to - from)});
    return j;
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

struct Committing {
    FileWrite* f;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> runs;   // every changed stretch
    Journal journal;
    std::vector<std::uint8_t> bytes;   // the journal's own bytes, which its stretches point into
};

// After the new bytes reached some files and the write must still fail: each
// of them back as it was. A file that cannot be put back keeps its journal, so
// that the next opening undoes the write.
void put_all_back(std::vector<Committing>& cs, std::size_t reached) {
    for (std::size_t i = 0; i < reached; ++i) {
        Journal j;
        if (!decode_journal(cs[i].bytes, &j) || put_back(*cs[i].f->c, j) != 0) cs[i].f->journal_hot = true;
    }
}

int commit(Write& w) {
    std::vector<Committing> cs;
    for (FileWrite& f : w.files)
        if (f.view && !f.units.empty()) cs.push_back(Committing{&f, {}, {}, {}});
    if (cs.empty()) return 0;
    const std::uint64_t id = new_write_id();
    std::string super;
    if (cs.size() > 1) super = super_journal_path(cs[0].f->c->path, id);

    // 1. Every journal complete and on disk.
    for (Committing& k : cs) {
        FileWrite& f = *k.f;
        k.runs = runs_of(f, f.c->map.size);
        k.bytes = encode_journal(journal_of(f, id, super));
        if (int r = write_synced(f.c->journal_fd, k.bytes)) return write_failure(r, *f.c);
        if (f.journal_made)
            if (int r = sync_directory_of(f.c->path)) return write_failure(r, *f.c);
    }
    reached(1);
    if (!super.empty()) {
        std::vector<std::string> paths;
        for (Committing& k : cs) paths.push_back(journal_path(k.f->c->path));
        int fd = open(super.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, file_mode(*cs[0].f->c));
        if (fd < 0) return write_failure(errno, *cs[0].f->c);
        int r = write_synced(fd, encode_super_journal(paths));
        close(fd);
        if (r == 0) r = sync_directory_of(super);
        if (r != 0) {
            unlink(super.c_str());
            return write_failure(r, *cs[0].f->c);
        }
        reached(2);
    }
    // 2. Each file marked, the new bytes in place, the file on disk.
    for (std::size_t i = 0; i < cs.size(); ++i) {
        Container& c = *cs[i].f->c;
        std::uint8_t* view = cs[i].f->view;
        c.map.base[header_update_mark_at] = isam_update_mark;
        view[header_update_mark_at] = isam_update_mark;
        std::atomic_signal_fence(std::memory_order_seq_cst);   // the mark before any byte of the write
        for (auto [from, to] : cs[i].runs) std::memcpy(c.map.base + from, view + from, to - from);
        std::atomic_signal_fence(std::memory_order_seq_cst);
        if (int r = map_sync(&c.map)) {
            put_all_back(cs, i + 1);
            if (!super.empty()) unlink(super.c_str());
            return write_failure(r, c);
        }
        if (i == 0) reached(3);
    }
    reached(4);
    // 3. The write happens.
    if (super.empty()) {
        Container& c = *cs[0].f->c;
        const std::uint8_t committed = journal_committed;
        int r = pwrite(c.journal_fd, &committed, 1, journal_state_at) == 1 ? 0 : errno;
        if (r == 0 && fsync(c.journal_fd) != 0) r = errno;
        if (r != 0) {
            put_all_back(cs, 1);
            return write_failure(r, c);
        }
    } else {
        if (unlink(super.c_str()) != 0) {
            int r = errno;
            put_all_back(cs, cs.size());
            tidy_super(super);
            return write_failure(r, *cs[0].f->c);
        }
        sync_directory_of(super);   // the write has happened; a failure here only delays it on disk
    }
    reached(5);
    // 4. The marks cleared (their journals, now committed, keep them cleared).
    // A file damaged inside a tree keeps its mark and loses its journal, so
    // that every opening refuses it.
    for (Committing& k : cs) {
        Container& c = *k.f->c;
        if (c.damaged) {
            unlink(journal_path(c.path).c_str());
            close_journal(c);
        } else {
            c.map.base[header_update_mark_at] = 0;
        }
        c.hd.blocks[0].update_mark = c.map.base[header_update_mark_at];
    }
    reached(6);
    return 0;
}

// Ends the write: committed or undone; the views and locks let go.
int end(bool keep) {
    Write* w = current;
    current = nullptr;
    int r = keep && w->error == 0 ? commit(*w) : 0;
    if (keep && w->error != 0) r = w->error;
    if (!keep || r != 0) {
        undo(*w);
    } else {
        for (FileWrite& f : w->files) {
            Container& c = *f.c;
            if (f.view) {
                leave_view(f);
                note_seen(c);
            }
            c.write = nullptr;
        }
        unlock_all(*w);
    }
    delete w;
    return r;
}

// Starts a write of the containers (duplicates allowed): 0 or the error.
int begin(std::vector<Container*> cs, bool implicit) {
    std::sort(cs.begin(), cs.end(), [](const Container* a, const Container* b) {
        return a->map.device != b->map.device ? a->map.device < b->map.device : a->map.inode < b->map.inode;
    });
    cs.erase(std::unique(cs.begin(), cs.end()), cs.end());
    auto* w = new Write;
    w->implicit = implicit;
    w->depth = 1;
    for (Container* c : cs) {
        if (c->shared && !c->map.writable) {
            delete w;
            return write_failure(EACCES, *c);
        }
        w->files.push_back(FileWrite{c, nullptr, 0, {}, {}, false, false, false});
    }
    if (int r = lock_all(*w)) {
        delete w;
        return r;
    }
    for (FileWrite& f : w->files) {
        Container& c = *f.c;
        c.write = &f;
        if (!c.shared) continue;
        int r = refresh(c, true);
        if (r == 0) r = prepare_journal(f);
        if (r == 0 && !c.view && (c.view = map_private_view(&c.map)) == nullptr) r = write_failure(errno, c);
        f.view = c.view;
        if (r != 0) {
            undo(*w);
            delete w;
            return r;
        }
        f.size_before = c.map.size;
        c.base = f.view;
    }
    current = w;
    return 0;
}

}  // namespace

int write_failure(int host_errno, const Container& c) {
    last_failure = IsamWriteFailure{cause_of(host_errno), c.number};
    return ISAM_WRITE_ERROR;
}

IsamWriteFailure isam_write_failure() { return last_failure; }

std::uint8_t* changed(Container& c, std::uint64_t pos, std::uint64_t length) {
    if (c.write && c.write->view && length > 0) {
        FileWrite& f = *c.write;
        const std::uint64_t last = (pos + length - 1) / unit_size;
        if (last >= f.noted.size()) f.noted.resize(static_cast<std::size_t>(last + 1 + last / 4));
        for (std::uint64_t u = pos / unit_size; u <= last; ++u)
            if (!f.noted[static_cast<std::size_t>(u)]) {
                f.noted[static_cast<std::size_t>(u)] = true;
                f.units.push_back(static_cast<std::uint32_t>(u));
            }
    }
    c.written = true;
    return c.base + pos;
}

int ChangeScope::start() {
    faults_ = tree_faults();
    if (c_.read_held) return ISAM_NOT_IN_WRITE;
    if (!c_.shared) {
        if (int r = begin_update(c_)) return r;
    } else if (current) {
        if (!holding(*current, c_)) return ISAM_NOT_IN_WRITE;
        if (current->error) return current->error;
    } else if (int r = begin({&c_}, true)) {
        return r;
    }
    started_ = true;
    operation = &c_;
    return 0;
}

int ChangeScope::finish() {
    if (!started_ || finished_) return 0;
    finished_ = true;
    operation = nullptr;
    if (tree_faults() != faults_) c_.damaged = true;
    if (!c_.shared || !current) return 0;
    int e = isam_error();
    if (current->implicit) {
        int r = end(e == 0);
        return e == 0 ? r : 0;
    }
    if (e == ISAM_WRITE_ERROR || tree_faults() != faults_) current->error = e;
    return 0;
}

ChangeScope::~ChangeScope() { finish(); }

namespace {

// The shared lock of c taken and its headers read again; a writer that
// stopped half-way is settled first under the exclusive lock. 0, 42 or what
// refuses the headers; *locked tells whether the lock is held.
int lock_for_reading(Container& c, bool* locked) {
    *locked = false;
    if (read_lock(c.map) != 0) return ISAM_BUSY;
    *locked = true;
    int r = refresh(c, false);
    if (r != -1) return r;
    read_unlock(c.map);
    *locked = false;
    if (!c.map.writable || write_lock(c.map) != 0) return ISAM_DAMAGED;
    r = refresh(c, true);
    write_unlock(c.map);
    if (r != 0) return r;
    if (read_lock(c.map) != 0) return ISAM_BUSY;
    *locked = true;
    return refresh(c, false) == 0 ? 0 : ISAM_DAMAGED;
}

struct Reading {
    std::vector<Container*> held;
    int depth = 0;
};
Reading reading;

}  // namespace

int ReadScope::start() {
    if (!c_.shared || c_.write || c_.read_held) return 0;
    return lock_for_reading(c_, &locked_);
}

int isam_begin_read(const int* files, int count) {
    if (reading.depth > 0) {
        ++reading.depth;
        return set_error(0);
    }
    std::vector<Container*> cs;
    for (int i = 0; i < count; ++i) {
        Slot* s = open_slot(files[i]);
        if (!s) return isam_error();
        if (s->c->shared && !s->c->write && std::find(cs.begin(), cs.end(), s->c) == cs.end()) cs.push_back(s->c);
    }
    for (Container* c : cs) {
        bool locked = false;
        int r = lock_for_reading(*c, &locked);
        if (r != 0) {
            if (locked) read_unlock(c->map);
            for (Container* held : reading.held) {
                read_unlock(held->map);
                held->read_held = false;
            }
            reading.held.clear();
            return fail(r);
        }
        c->read_held = true;
        reading.held.push_back(c);
    }
    reading.depth = 1;
    return set_error(0);
}

bool isam_in_read() { return reading.depth > 0; }

void isam_end_read() {
    if (reading.depth == 0 || --reading.depth > 0) return;
    for (Container* c : reading.held) {
        read_unlock(c->map);
        c->read_held = false;
    }
    reading.held.clear();
}

ReadScope::~ReadScope() {
    if (locked_) read_unlock(c_.map);
}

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
        // Never whole, so nothing of its write reached the file.
        unlink(path.c_str());
        return marked && !c.damaged ? ISAM_DAMAGED : 0;
    }
    const bool happened = j.super.empty() ? j.state == journal_committed : !exists(j.super);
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

void abandon_write() {
    if (!current) return;
    current->depth = 1;
    end(false);
}

void forget_parents_writes() {
    if (current) {
        for (FileWrite& f : current->files) {
            f.c->write = nullptr;
            f.c->base = f.c->map.base;
        }
        delete current;
        current = nullptr;
    }
    for (Container* c : reading.held) c->read_held = false;
    reading = Reading{};
}

void mark_fault_damage() {
    Container* c = operation;
    if (!c || !c->shared || !c->map.writable) return;
    c->damaged = true;
    // No journal may clear the mark again.
    if (own_journal(*c)) {
        unlink(journal_path(c->path).c_str());
        close_journal(*c);
    }
    c->map.base[header_update_mark_at] = isam_update_mark;
    map_sync(&c->map);
}

int isam_begin_write(const int* files, int count) {
    if (reading.depth > 0) return fail(ISAM_NOT_IN_WRITE);
    std::vector<Container*> cs;
    for (int i = 0; i < count; ++i) {
        Slot* s = open_slot(files[i]);
        if (!s) return isam_error();
        cs.push_back(s->c);
    }
    if (current) {
        for (Container* c : cs)
            if (!holding(*current, *c)) return fail(ISAM_NOT_IN_WRITE);
        if (current->implicit) return fail(ISAM_NOT_IN_WRITE);
        ++current->depth;
        return set_error(0);
    }
    return set_error(begin(cs, false));
}

int isam_end_write(int commit_it) {
    if (!current || current->implicit) return fail(ISAM_NOT_IN_WRITE);
    if (!commit_it && current->error == 0) current->error = ISAM_WRITE_ERROR;
    if (--current->depth > 0) return set_error(commit_it ? current->error : 0);
    int r = end(commit_it != 0);
    return set_error(commit_it ? r : 0);
}

bool isam_in_write() { return current != nullptr; }

void isam_set_commit_hook(void (*hook)(int step)) { commit_hook = hook; }
