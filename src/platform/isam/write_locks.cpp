// The locks of a write and of a read: the pending byte and the file byte of
// each file (file_map.h), waited for a while when another program holds them.
#include <cerrno>
#include <chrono>
#include <thread>

#include <algorithm>

#include "platform/isam/write_internal.h"

namespace {

// How long a lock held by another program is waited for.
constexpr auto lock_patience = std::chrono::seconds(10);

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
    map_release_reserve(&m);   // while no one else may grow the file
    map_lock(&m, MapLock::release, lock_byte);
    map_lock(&m, MapLock::release, pending_byte);
}

}  // namespace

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

