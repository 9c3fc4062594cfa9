// Fixed-length records and their delete chain.
//
// A freed record (record length bytes at its position):
//   OFFSET SIZE  FIELD
//        0    1  0xFF
//        1    4  position of the next freed record, 0 ends the chain
//        5    -  left as it was
// The chain is a stack; its top is the header's delete chain.
#include <cstring>

#include "platform/isam/kit.h"

namespace {

constexpr std::uint8_t free_mark = 0xFF;

// 0 when pos names a whole record slot inside the logical end, else 29 / 30.
int check_position(const Container& c, IsamPos pos) {
    const IsamHeader& h = c.hd.blocks[0];
    if (pos == 0) return ISAM_ZERO_POSITION;
    std::uint64_t end = std::uint64_t{pos} + h.record_length - 1;
    if (pos < c.hd.area || end > h.logical_end || end >= c.map.size) return ISAM_PAST_END;
    // A whole number of records from the area's start: n is a multiple of the
    // length d exactly when n * ceil(2^64 / d) wraps to below ceil(2^64 / d)
    // (n below 2^32), one multiplication instead of a division.
    const std::uint64_t n = pos - c.hd.area;
    const bool whole = c.record_step != 0 ? n * c.record_step < c.record_step : h.record_length <= 1 || n % h.record_length == 0;
    if (!whole) return ISAM_PAST_END;
    return 0;
}

// A record that already carries the free mark may lie anywhere in the delete
// chain; freeing it again would close the chain into a loop and hand the record
// out twice. The walk is bounded by the number of record slots.
bool in_delete_chain(const Container& c, IsamPos pos) {
    const IsamHeader& h = c.hd.blocks[0];
    std::uint64_t slots = (h.logical_end - c.hd.area) / h.record_length + 1;
    for (IsamPos at = h.delete_chain; at != 0 && slots-- > 0; at = get_u32(c.base + at + 1)) {
        if (at == pos) return true;
        if (check_position(c, at) != 0) return false;
    }
    return false;
}

}  // namespace

IsamPos isam_new_record(int file) {
    Container* c = data_file(file, isam_kind_fixed);
    if (!c) return 0;
    return changing_op(*c, IsamPos{0}, [&]() -> IsamPos {
        IsamHeader& h = c->hd.blocks[0];
        IsamPos pos = h.delete_chain;
        if (pos != 0) {
            if (check_position(*c, pos) != 0) return no_position(ISAM_CHAIN_DAMAGED);
            IsamPos next = get_u32(c->base + pos + 1);
            if (next == pos || c->base[pos] != free_mark) return no_position(ISAM_CHAIN_DAMAGED);
            h.delete_chain = next;
        } else if (int r = carve(*c, h.record_length, &pos)) {
            return no_position(r);
        }
        ++h.record_count;
        put_block(*c, 0);
        set_error(0);
        return pos;
    });
}

int isam_free_record(int file, IsamPos pos) {
    Container* c = data_file(file, isam_kind_fixed);
    if (!c) return isam_error();
    return changing_status(*c, [&] {
        if (int r = check_position(*c, pos)) return set_error(r);
        IsamHeader& h = c->hd.blocks[0];
        if (pos == h.delete_chain) return set_error(ISAM_FREED_TWICE);
        if (c->base[pos] == free_mark && in_delete_chain(*c, pos)) return set_error(ISAM_FREED_TWICE);
        std::uint8_t* p = changed(*c, pos, 5);
        p[0] = free_mark;
        put_u32(p + 1, h.delete_chain);
        h.delete_chain = pos;
        if (h.record_count > 0) --h.record_count;
        put_block(*c, 0);
        return set_error(0);
    });
}

int isam_read_record(int file, IsamPos pos, void* buffer) {
    Container* c = data_file(file, isam_kind_fixed);
    if (!c) return isam_error();
    return reading_status(*c, [&] {
        if (int r = check_position(*c, pos)) return set_error(r);
        copy_bytes(buffer, c->base + pos, c->hd.blocks[0].record_length);
        c->last_read = pos;
        return set_error(0);
    });
}

int isam_write_record(int file, IsamPos pos, const void* buffer) {
    Container* c = data_file(file, isam_kind_fixed);
    if (!c) return isam_error();
    return changing_status(*c, [&] {
        if (int r = check_position(*c, pos)) return set_error(r);
        std::memcpy(changed(*c, pos, c->hd.blocks[0].record_length), buffer, c->hd.blocks[0].record_length);
        return set_error(0);
    });
}

int isam_record_length(int file) {
    Slot* s = open_slot(file);
    if (!s || s->member != 0 || s->c->hd.blocks[0].kind == isam_kind_index) return 0;
    set_error(0);
    return s->c->hd.blocks[0].record_length;
}
