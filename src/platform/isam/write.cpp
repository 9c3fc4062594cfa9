// Writes of shared openings: beginning one (the files locked, their headers
// read again, the private views), the changes noted, ending it (committed or
// undone), the scopes around each changing operation, and a fault inside a
// tree marked on disk.
#include <cerrno>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/isam/write_internal.h"

namespace {

// The one write this process has under way, owned here: begin sets it once all its files are
// ready, and end or forget_parents_writes deletes it.
Write* current = nullptr;
Container* operation = nullptr;   // the file whose change is under way
IsamWriteFailure last_failure;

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

std::size_t header_bytes(const Container& c) { return static_cast<std::size_t>(isam_header_block) * c.hd.blocks.size(); }

}  // namespace

// Copies from map.base, not c.base, so the copy holds what the file shows and never bytes of a
// private view; a file shorter than its headers gives a shorter copy.
void note_seen(Container& c) {
    std::size_t n = std::min<std::uint64_t>(header_bytes(c), c.map.size);
    c.seen.assign(c.map.base, c.map.base + n);
}

int refresh(Container& c, bool exclusive) {
    count_change();
    std::size_t n = header_bytes(c);
    // Header bytes equal to the copy mean the decoded headers still hold, so the common case costs
    // one comparison and no decoding.
    if (c.seen.size() == n && c.map.size >= n && std::memcmp(c.map.base, c.seen.data(), n) == 0) return 0;
    if (map_refresh_size(&c.map) != 0) return ISAM_CANNOT_OPEN;
    ContainerHeaders fresh;
    int r = read_headers(c.map.base, c.map.size, &fresh);
    if (r == ISAM_DAMAGED && c.map.size > header_update_mark_at && c.map.base[header_update_mark_at] == isam_update_mark) {
        if (c.damaged) {
            r = read_headers(c.map.base, c.map.size, &fresh, true);
        } else {
            // Settling changes the file, so a caller with only the shared lock gets -1;
            // lock_for_reading then comes back with the exclusive lock.
            if (!exclusive) return -1;
            if ((r = settle_on_open(c)) == 0) r = read_headers(c.map.base, c.map.size, &fresh);
        }
    }
    if (r != 0) return r;
    // Checked before c.hd is replaced, so a refusal leaves the old headers, and the shapes
    // computed from them, in agreement.
    if (fresh.blocks.size() != c.hd.blocks.size()) return ISAM_BAD_MEMBER;
    c.hd = fresh;
    compute_shapes(c);
    note_seen(c);
    return 0;
}

FileWrite* holding(Write& w, const Container& c) {
    for (FileWrite& f : w.files)
        if (f.c == &c) return &f;
    return nullptr;
}

namespace {

// The view's pages that the write changed go back to what the file holds;
// the kit reads and writes the file's mapping again.
void leave_view(FileWrite& f) {
    Container& c = *f.c;
    if (f.view_lost ||
        (f.shared_from != ~std::uint64_t{0} && !map_share_view_from(&c.map, f.view, f.shared_from, false))) {
        // The view cannot be made private again: the next write makes a new one.
        map_drop_view(c.view);
        c.view = f.view = nullptr;
        c.base = c.map.base;
        return;
    }
    f.shared_from = ~std::uint64_t{0};
    std::vector<std::uint32_t> units = f.units;
    std::sort(units.begin(), units.end());
    // Sorted units at most 8 apart are reset as one range, which saves calls; the unchanged units
    // between them just show the file again. Units 3, 5 and 20 give two ranges: 3 up to 6, as 5 <=
    // 3 + 8, and 20 up to 21, as 20 > 5 + 8.
    for (std::size_t i = 0; i < units.size();) {
        std::size_t j = i + 1;
        while (j < units.size() && units[j] <= units[j - 1] + 8) ++j;
        map_reset_view(f.view, std::uint64_t{units[i]} * write_unit, (std::uint64_t{units[j - 1]} + 1) * write_unit);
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
            // Emptied first: if the headers cannot be read below, the next refresh finds no
            // matching copy and must decode them anew.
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
    // The locks go last, once views, journals and headers have been dealt with.
    unlock_all(w);
}

// Ends the write: committed or undone; the views and locks let go.
int end(bool keep) {
    count_change();
    Write* w = current;
    current = nullptr;
    // A write that already carries an error is not committed at all; that error is returned, and
    // like a failed commit it leads to undo.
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
    count_change();
    // Device and inode give the same order whatever order the caller named the files in. The sort
    // must also come before unique, which drops only neighbouring duplicates.
    std::sort(cs.begin(), cs.end(), [](const Container* a, const Container* b) {
        return a->map.device != b->map.device ? a->map.device < b->map.device : a->map.inode < b->map.inode;
    });
    cs.erase(std::unique(cs.begin(), cs.end()), cs.end());
    auto* w = new Write;
    w->implicit = implicit;
    w->depth = 1;
    for (Container* c : cs) {
        // Tested before any lock is taken, so dropping w is all the cleaning up needed.
        if (c->shared && !c->map.writable) {
            delete w;
            return write_failure(EACCES, *c);
        }
        w->files.push_back(FileWrite{c, nullptr, 0, {}, {}, false, false, false, ~std::uint64_t{0}, false});
    }
    if (int r = lock_all(*w)) {
        delete w;
        return r;
    }
    for (FileWrite& f : w->files) {
        Container& c = *f.c;
        // Points into w->files, so that vector must not grow or be reordered from here until the
        // write ends.
        c.write = &f;
        // An unshared file gets no view: its changes go straight to the mapping, under the update
        // mark set by begin_update.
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
        // From here the kit reads and writes the private view, while map.base goes on showing the
        // file.
        c.base = f.view;
    }
    current = w;
    return 0;
}

}  // namespace

// Keeps the cause for isam_write_failure and returns the general code, so callers can return the
// result directly.
int write_failure(int host_errno, const Container& c) {
    last_failure = IsamWriteFailure{cause_of(host_errno), c.number};
    return ISAM_WRITE_ERROR;
}

IsamWriteFailure isam_write_failure() { return last_failure; }

int share_growth(Container& c) {
    FileWrite* f = c.write;
    if (!f || !f->view || f->shared_from != ~std::uint64_t{0}) return 0;
    const std::uint64_t page = map_page_size();
    // Rounded up to a whole page, so the page holding the old end of the file stays private. With
    // pages of 4096 and 10000 bytes before the write, sharing starts at 12288.
    const std::uint64_t from = (f->size_before + page - 1) / page * page;
    if (map_share_view_from(&c.map, f->view, from, true)) {
        f->shared_from = from;
        return 0;
    }
    // Saved now, as the next mapping call may overwrite errno.
    int e = errno;
    // Nothing of the write lies there yet; if the view cannot even be made
    // private there again, it goes when the write ends.
    if (!map_share_view_from(&c.map, f->view, from, false)) f->view_lost = true;
    return write_failure(e, c);
}

// Notes the units touched and returns the address to write to. A change in a view that is not
// noted here would survive leave_view, which resets only noted units.
std::uint8_t* changed(Container& c, std::uint64_t pos, std::uint64_t length) {
    count_change();
    if (c.write && c.write->view && length > 0) {
        FileWrite& f = *c.write;
        // The last byte decides, so a change that ends exactly on a unit boundary does not note
        // the unit after it.
        const std::uint64_t last = (pos + length - 1) / write_unit;
        // Grows by a quarter more than needed, so a file written towards its end does not resize
        // each time: unit 100 makes room for 126.
        if (last >= f.noted.size()) f.noted.resize(static_cast<std::size_t>(last + 1 + last / 4));
        for (std::uint64_t u = pos / write_unit; u <= last; ++u)
            if (!f.noted[static_cast<std::size_t>(u)]) {
                f.noted[static_cast<std::size_t>(u)] = true;
                f.units.push_back(static_cast<std::uint32_t>(u));
            }
    }
    c.written = true;
    return c.base + pos;
}

int ChangeScope::start() {
    count_change();
    // Taken before anything else, so finish can tell by comparison whether a tree fault happened
    // in between.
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
    // Makes a second call harmless: the destructor calls finish again after an explicit one, and a
    // refused start has nothing to end.
    if (!started_ || finished_) return 0;
    finished_ = true;
    count_change();
    operation = nullptr;
    if (tree_faults() != faults_) c_.damaged = true;
    if (!c_.shared || !current) return 0;
    int e = isam_error();
    if (current->implicit) {
        int r = end(e == 0);
        // When the operation itself failed, its error is already set, so 0 adds nothing to it.
        return e == 0 ? r : 0;
    }
    // Inside an explicit write only these two condemn the whole: start then refuses further
    // changes and end undoes it. Other errors leave the write open.
    if (e == ISAM_WRITE_ERROR || tree_faults() != faults_) current->error = e;
    return 0;
}

ChangeScope::~ChangeScope() { finish(); }

void abandon_write() {
    if (!current) return;
    current->depth = 1;
    end(false);
}

// Only this process's pointers are reset: no lock is released, no journal removed and nothing in
// the files undone.
void forget_parents_writes() {
    count_change();
    if (current) {
        for (FileWrite& f : current->files) {
            f.c->write = nullptr;
            f.c->base = f.c->map.base;
        }
        delete current;
        current = nullptr;
    }
    forget_parents_reads();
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
    // Written through map.base, not the view, so the mark stays in the file when the write is
    // undone.
    c->map.base[header_update_mark_at] = isam_update_mark;
    map_sync(&c->map);
}

int isam_begin_write(const int* files, int count) {
    if (isam_in_read()) return fail(ISAM_NOT_IN_WRITE);
    std::vector<Container*> cs;
    for (int i = 0; i < count; ++i) {
        Slot* s = open_slot(files[i]);
        if (!s) return isam_error();
        cs.push_back(s->c);
    }
    if (current) {
        // A nested begin adds no files: they must all be held already, since the locks were taken
        // together at the outermost begin.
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
    // An inner undo dooms the outer write. After two begins, end(0) sets the error and returns 0;
    // the outer end(1) then undoes everything and returns ISAM_WRITE_ERROR.
    if (!commit_it && current->error == 0) current->error = ISAM_WRITE_ERROR;
    if (--current->depth > 0) return set_error(commit_it ? current->error : 0);
    int r = end(commit_it != 0);
    return set_error(commit_it ? r : 0);
}

bool isam_in_write() { return current != nullptr; }

