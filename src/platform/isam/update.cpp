// The update mark: for the whole of an unshared opening, for each changing
// operation of a shared one.
#include <atomic>

#include "platform/isam/kit.h"

namespace {

// Every change of the host block is written as it is made, so the mark is all
// that differs between the block in memory and the one in the file.
void put_mark(Container& c, int mark) {
    c.hd.blocks[0].update_mark = static_cast<std::uint8_t>(mark);
    encode_update_mark(c.hd.blocks[0].update_mark, c.map.base);
    c.written = true;
}

}  // namespace

int begin_update(Container& c) {
    if (c.updating) return 0;
    if (!c.map.writable) return ISAM_WRITE_ERROR;
    if ((c.hd.blocks[0].mode & ISAM_SHARED) == 0) c.hd.blocks[0].update_mark = isam_update_mark;
    put_block(c, 0);
    if (map_sync(&c.map) != 0) return ISAM_WRITE_ERROR;
    c.updating = true;
    return 0;
}

int UpdateScope::start() {
    if (int r = begin_update(c_)) return r;
    started_ = true;
    faults_ = tree_faults();
    if (c_.hd.blocks[0].mode & ISAM_SHARED) {
        put_mark(c_, isam_update_mark);
        marked_ = true;
        // The mark is stored before any byte of the change (a kill sees the
        // stores in program order; the compiler must keep that order too).
        std::atomic_signal_fence(std::memory_order_seq_cst);
    }
    return 0;
}

UpdateScope::~UpdateScope() {
    if (!started_) return;
    if (tree_faults() != faults_) c_.damaged = true;
    if (!marked_ || c_.damaged) return;
    std::atomic_signal_fence(std::memory_order_seq_cst);   // every byte of the change first
    put_mark(c_, 0);
}
