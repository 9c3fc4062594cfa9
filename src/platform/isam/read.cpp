// Reads of shared openings: each call under the shared lock, or a read of
// many calls holding it for all of them.
#include <algorithm>
#include <vector>

#include "platform/isam/write_internal.h"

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

int ReadScope::lock() { return lock_for_reading(c_, &locked_); }

int isam_begin_read(const int* files, int count) {
    count_change();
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
    count_change();
    if (reading.depth == 0 || --reading.depth > 0) return;
    for (Container* c : reading.held) {
        read_unlock(c->map);
        c->read_held = false;
    }
    reading.held.clear();
}

void ReadScope::unlock() { read_unlock(c_.map); }


void forget_parents_reads() {
    count_change();
    for (Container* c : reading.held) c->read_held = false;
    reading = Reading{};
}
