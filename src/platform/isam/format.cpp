// Codec of the header block and the capacities of keys (layouts in format.h).
#include "platform/isam/format.h"

// Checks nothing: values are taken as stored, and callers must judge them. Reserved fields are
// carried along too, so decoding and then encoding gives back the same 64 bytes.
void decode_header(const std::uint8_t* b, IsamHeader* h) {
    h->version = get_u16(b + 0);
    h->node_size = get_u16(b + 2);
    h->record_length = get_u16(b + 4);
    h->growth_step = get_u16(b + 6);
    h->mode = get_u16(b + 8);
    h->kind = get_u16(b + 10);
    h->reserved12 = get_u32(b + 12);
    h->update_mark = b[header_update_mark_at];
    h->key_type = b[17];
    h->duplicates = b[18];
    h->reserved19 = b[19];
    h->record_count = get_u32(b + 20);
    h->delete_chain = get_u32(b + 24);
    h->logical_end = get_u32(b + 28);
    h->physical_end = get_u32(b + 32);
    h->reserved36 = get_u32(b + 36);
    h->root = get_u32(b + 40);
    h->zero44 = get_u32(b + 44);
    h->reserved48 = get_u16(b + 48);
    h->leaf_byte_limit = get_u16(b + 50);
    h->node_byte_limit = get_u16(b + 52);
    h->leaf_capacity = get_u16(b + 54);
    h->node_capacity = get_u16(b + 56);
    h->key_length = get_u16(b + 58);
    h->members = get_u16(b + 60);
    h->member_number = get_u16(b + 62);
}

void encode_header(const IsamHeader& h, std::uint8_t* b) {
    put_u16(b + 0, h.version);
    put_u16(b + 2, h.node_size);
    put_u16(b + 4, h.record_length);
    put_u16(b + 6, h.growth_step);
    put_u16(b + 8, h.mode);
    put_u16(b + 10, h.kind);
    put_u32(b + 12, h.reserved12);
    // The whole block is rewritten, mark included, so h.update_mark must hold the state the file
    // is meant to show.
    encode_update_mark(h.update_mark, b);
    b[17] = h.key_type;
    b[18] = h.duplicates;
    b[19] = h.reserved19;
    put_u32(b + 20, h.record_count);
    put_u32(b + 24, h.delete_chain);
    put_u32(b + 28, h.logical_end);
    put_u32(b + 32, h.physical_end);
    put_u32(b + 36, h.reserved36);
    put_u32(b + 40, h.root);
    put_u32(b + 44, h.zero44);
    put_u16(b + 48, h.reserved48);
    put_u16(b + 50, h.leaf_byte_limit);
    put_u16(b + 52, h.node_byte_limit);
    put_u16(b + 54, h.leaf_capacity);
    put_u16(b + 56, h.node_capacity);
    put_u16(b + 58, h.key_length);
    put_u16(b + 60, h.members);
    put_u16(b + 62, h.member_number);
}

bool header_block_is_blank(const std::uint8_t* block) {
    for (int i = 0; i < isam_header_block; ++i)
        if (block[i] != 0) return false;
    return true;
}

// Example for k = 10: an inner node holds 498 / 14 = 35 entries. A unique leaf has 35 slots and a
// byte limit of 14 * 35 - 10 = 480; with duplicates it has 49 slots and a limit of 10 * 48 = 480.
KeyShape key_shape(int k, bool duplicates) {
    KeyShape s;
    s.key_length = k;
    s.duplicates = duplicates;
    if (k < 1) return s;   // a fixed-length data file has no key
    s.node_byte_limit = node_entry_bytes;
    s.node_capacity = node_entry_bytes / (k + 4);
    if (duplicates) {
        s.leaf_capacity = node_entry_bytes / k;
        // The last slot is kept for the leaf's high key, so entries may fill only the slots before
        // it.
        s.leaf_byte_limit = k * (s.leaf_capacity - 1);
    } else {
        s.leaf_capacity = s.node_capacity;
        // Stops just before the key part of the last slot, where the high key stands; that slot's
        // 4-byte position field is counted in the limit.
        s.leaf_byte_limit = (k + 4) * s.node_capacity - k;
    }
    return s;
}

bool header_matches_shape(const IsamHeader& h) {
    // Length 0 must be refused here, since key_shape would give all zeros and a header with zero
    // capacities would match.
    if (h.key_length < 1 || h.key_length > isam_max_key) return false;
    KeyShape s = key_shape(h.key_length, h.duplicates != 0);
    return h.leaf_byte_limit == s.leaf_byte_limit && h.node_byte_limit == s.node_byte_limit &&
           h.leaf_capacity == s.leaf_capacity && h.node_capacity == s.node_capacity;
}

std::uint32_t header_area_size(const IsamHeader& host) {
    if (host.kind == isam_kind_fixed) {
        std::uint32_t n = host.record_length;
        // Avoids dividing by zero when the header carries no record length.
        if (n == 0) return 128;
        // Rounds up to whole records: length 50 gives 150, length 200 gives 200.
        return (128 + n - 1) / n * n;
    }
    if (host.kind == isam_kind_variable) return isam_node_size;
    // The host block counts as well: 7 members make 8 blocks, exactly 512 bytes, while 8 members
    // need 576 and take 1024.
    std::uint32_t blocks = 1u + host.members;
    return (blocks * isam_header_block + isam_node_size - 1) / isam_node_size * isam_node_size;
}
