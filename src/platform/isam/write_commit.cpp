// The commit of a write, in the order journal.h gives: every journal (and
// the super-journal) on disk, the new bytes in place and synced, the one step
// that makes the write happen, the marks cleared.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/isam/write_internal.h"

namespace {

void (*commit_hook)(int step) = nullptr;

void reached(int step) {
    if (commit_hook) commit_hook(step);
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
        std::uint64_t from = std::uint64_t{u} * write_unit;
        if (from >= end) break;
        std::uint64_t to = std::min<std::uint64_t>(from + write_unit, end);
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

struct Committing {
    FileWrite* f;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> runs;   // every changed stretch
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

}  // namespace

int commit(Write& w) {
    std::vector<Committing> cs;
    for (FileWrite& f : w.files)
        if (f.view && !f.units.empty()) cs.push_back(Committing{&f, {}, {}});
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
        // Beyond shared_from the view is the file already.
        const std::uint64_t shared_from = cs[i].f->shared_from;
        for (auto [from, to] : cs[i].runs)
            if (from < shared_from) std::memcpy(c.map.base + from, view + from, std::min(to, shared_from) - from);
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


void isam_set_commit_hook(void (*hook)(int step)) { commit_hook = hook; }
