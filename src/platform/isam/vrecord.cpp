// Variable-length records: spaces with a 6-byte header (format.h), the free
// ones indexed by (space length, position) in the file's own space index.
#include <cstring>

#include "platform/isam/tree.h"

namespace {

// The largest length that the 16-bit length fields of a space header can hold.
constexpr std::uint32_t max_space = 0xFFFF;

// The header of the space whose data is at pos, when it lies inside the file.
int space_at(const Container& c, IsamPos pos, SpaceHeader* s) {
    if (pos == 0) return ISAM_ZERO_VPOSITION;
    std::uint64_t le = c.hd.blocks[0].logical_end;
    // The header lies just before pos, so pos must leave room for it after the area start. Only
    // the header is covered here; space_fits checks the length.
    if (pos < c.hd.area + space_header_size || pos > le) return ISAM_PAST_END;
    *s = decode_space(c.base + pos - space_header_size);
    return 0;
}

// logical_end is the offset of the last byte, hence the + 1: a space at 106 of 10 bytes fits when
// logical_end is 115. The sum is taken in 64 bits so that it cannot wrap.
bool space_fits(const Container& c, IsamPos pos, const SpaceHeader& s) {
    return std::uint64_t{pos} + s.space_length <= std::uint64_t{c.hd.blocks[0].logical_end} + 1;
}

// A space in use, or the number that says why it is not.
int used_space_at(const Container& c, IsamPos pos, SpaceHeader* s) {
    if (int r = space_at(c, pos, s)) return r;
    if (s->mark == space_free) return ISAM_SPACE_NOT_IN_USE;
    // Spaces holding tree nodes end up here too, so a node can be neither read, written nor freed
    // as a record.
    if (s->mark != space_in_use || s->data_length > s->space_length) return ISAM_BAD_SPACE_MARK;
    return space_fits(c, pos, *s) ? 0 : ISAM_PAST_END;
}

void put_space(Container& c, IsamPos pos, SpaceHeader s) {
    encode_space(s, changed(c, pos - space_header_size, space_header_size));
}

// Keeps one (length, position) key per free space and turns the tree's results into the error
// numbers for spaces. The length must be the one the key was stored with.
int index_space(Container& c, IsamPos pos, std::uint16_t length, bool add) {
    Tree t = tree_of(c, 0);
    std::uint8_t key[space_key_length];
    make_space_key(length, pos, key);
    if (add) {
        int r = tree_add(t, key, pos);
        return r == ISAM_KEY_EXISTS ? ISAM_SPACE_KEY_EXISTS : r;
    }
    return tree_remove(t, key, pos, true) ? 0 : ISAM_SPACE_KEY_MISSING;
}

// Frees the space at pos, first taking in the space after it when that is free.
int free_space(Container& c, IsamPos pos, SpaceHeader s) {
    // Data position of the following space: for 20 bytes at 106 it is 106 + 20 + 6 = 132.
    std::uint64_t next = std::uint64_t{pos} + s.space_length + space_header_size;
    SpaceHeader after;
    if (next <= c.hd.blocks[0].logical_end && space_at(c, static_cast<IsamPos>(next), &after) == 0 &&
        after.mark == space_free && space_fits(c, static_cast<IsamPos>(next), after) && std::uint32_t{s.space_length} + after.space_length + space_header_size <= max_space) {
        // The neighbour's key goes first, while its length is still known. Lengths 20 and 30 then
        // join to 20 + 30 + 6 = 56, as the neighbour's header becomes part of the space. A sum
        // above max_space leaves the two apart.
        if (int r = index_space(c, static_cast<IsamPos>(next), after.space_length, false)) return r;
        s.space_length = static_cast<std::uint16_t>(s.space_length + after.space_length + space_header_size);
    }
    put_space(c, pos, SpaceHeader{space_free, s.space_length, 0});
    return index_space(c, pos, s.space_length, true);
}

// Searches from (length, position 0), which gives the shortest free space that is long enough and,
// among equal lengths, the lowest position. For 50 bytes, with (40, 900), (60, 300) and (60, 700)
// free, it takes (60, 300).
IsamPos new_space(Container& c, int length) {
    Tree t = tree_of(c, 0);
    std::uint8_t want[space_key_length], got[space_key_length];
    make_space_key(static_cast<std::uint16_t>(length), 0, want);
    TreeHit hit = tree_seek(t, Seek::ge, want, got);
    if (hit.pos != 0) {
        SpaceHeader s;
        std::uint16_t size = get_u16_high_first(got);
        // The index entry is checked against the space header before anything is changed, so a
        // disagreement ends in an error with both left as they were.
        if (space_at(c, hit.pos, &s) != 0 || s.mark != space_free || !space_fits(c, hit.pos, s))
            return no_position(ISAM_BAD_SPACE_MARK);
        if (s.space_length != size) return no_position(ISAM_SPACE_KEY_MISSING);
        if (int r = index_space(c, hit.pos, size, false)) return no_position(r);
        // The space is handed out whole, with data length 0. Reading it gives ISAM_ZERO_LENGTH
        // until something is written, and isam_write_vrecord cuts off what is too much.
        put_space(c, hit.pos, SpaceHeader{space_in_use, size, 0});
        set_error(0);
        return hit.pos;
    }
    IsamPos pos = 0;
    if (int r = carve(c, static_cast<std::uint32_t>(length) + space_header_size, &pos)) return no_position(r);
    pos += space_header_size;
    put_space(c, pos, SpaceHeader{space_in_use, static_cast<std::uint16_t>(length), 0});
    set_error(0);
    return pos;
}

}  // namespace

IsamPos isam_new_vrecord(int file, int length) {
    Container* c = data_file(file, isam_kind_variable);
    if (!c) return 0;
    if (length < 1) return no_position(ISAM_ZERO_LENGTH);
    // Longer spaces are refused here because new_space narrows the length to 16 bits.
    if (length > static_cast<int>(max_space)) return no_position(ISAM_SPACE_TOO_SMALL);
    return changing_op(*c, IsamPos{0}, [&] { return new_space(*c, length); });
}

int isam_free_vrecord(int file, IsamPos pos) {
    Container* c = data_file(file, isam_kind_variable);
    if (!c) return isam_error();
    return changing_status(*c, [&] {
        SpaceHeader s;
        if (int r = used_space_at(*c, pos, &s)) return set_error(r);
        return set_error(free_space(*c, pos, s));
    });
}

int isam_read_vrecord(int file, IsamPos pos, void* buffer, int size) {
    Container* c = data_file(file, isam_kind_variable);
    if (!c) return isam_error();
    return reading_status(*c, [&] {
        SpaceHeader s;
        if (int r = used_space_at(*c, pos, &s)) return set_error(r);
        if (s.data_length == 0) return set_error(ISAM_ZERO_LENGTH);
        // A short buffer is refused and left untouched; the record is not cut to fit.
        if (s.data_length > size) return set_error(ISAM_BUFFER_TOO_SMALL);
        std::memcpy(buffer, c->base + pos, s.data_length);
        return set_error(0);
    });
}

int isam_vrecord_length(int file, IsamPos pos) {
    Container* c = data_file(file, isam_kind_variable);
    if (!c) return 0;
    return reading_op(*c, 0, [&] {
        SpaceHeader s;
        if (int r = used_space_at(*c, pos, &s)) {
            set_error(r);
            return 0;
        }
        set_error(s.data_length == 0 ? ISAM_ZERO_LENGTH : 0);
        return static_cast<int>(s.data_length);
    });
}

int isam_write_vrecord(int file, IsamPos pos, const void* buffer, int length) {
    Container* c = data_file(file, isam_kind_variable);
    if (!c) return isam_error();
    return changing_status(*c, [&] {
        SpaceHeader s;
        if (int r = used_space_at(*c, pos, &s)) return set_error(r);
        // A record stays in its space and never moves: longer data needs a new space from the
        // caller.
        if (length < 0 || length > s.space_length) return set_error(ISAM_SPACE_TOO_SMALL);
        std::memcpy(changed(*c, pos, static_cast<std::uint64_t>(length)), buffer, static_cast<std::size_t>(length));
        int rest = s.space_length - length;
        int record_length = c->hd.blocks[0].record_length;
        // A small rest stays attached to the record. With 200 bytes of space, 100 of data and a
        // record_length of 80, the rest of 100 is above both 64 and 86 and is cut; with a
        // record_length of 100 it would stay.
        if (rest <= 64 || rest <= record_length + space_header_size) {
            put_space(*c, pos, SpaceHeader{space_in_use, s.space_length, static_cast<std::uint16_t>(length)});
            return set_error(0);
        }
        // Cut: the rest beyond the data becomes a space of its own, freed at once.
        auto len = static_cast<std::uint16_t>(length);
        put_space(*c, pos, SpaceHeader{space_in_use, len, len});
        IsamPos cut = pos + len + space_header_size;
        SpaceHeader tail{space_in_use, static_cast<std::uint16_t>(rest - space_header_size), 0};
        // The tail gets a header of its own (100 - 6 = 94 bytes) before it is freed, so the chain
        // of spaces stays whole even if free_space returns early with an error. Freeing may join
        // it with a free space behind it.
        put_space(*c, cut, tail);
        return set_error(free_space(*c, cut, tail));
    });
}
