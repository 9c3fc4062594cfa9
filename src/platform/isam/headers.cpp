// The checks on opening a container (see headers.h for the numbers).
#include "platform/isam/headers.h"

#include "platform/isam/isam.h"

namespace {

// Used for the host block of index and variable-length files and for defined member slots. The key
// length is bounded before the shape is compared, so an out-of-range length is reported as 45 and
// not as 14.
int check_key_block(const IsamHeader& h) {
    if (h.key_type != 0) return ISAM_BAD_KEY_TYPE;
    if (h.key_length < 1 || h.key_length > isam_max_key) return ISAM_KEY_TOO_LONG;
    if (!header_matches_shape(h)) return ISAM_DAMAGED;
    return 0;
}

int check_common(const IsamHeader& h, bool ignore_mark) {
    if (h.version != isam_version) return ISAM_BAD_VERSION;
    if (h.kind != isam_kind_fixed && h.kind != isam_kind_index && h.kind != isam_kind_variable)
        return ISAM_DAMAGED;
    if (h.node_size > isam_node_size) return ISAM_NODE_TOO_LARGE;
    // Together with the test above, this leaves isam_node_size as the one size accepted for index
    // and variable-length files, while a fixed-length file may carry a smaller one.
    if (h.kind != isam_kind_fixed && h.node_size < isam_node_size) return ISAM_NODE_TOO_SMALL;
    if (ignore_mark) return 0;
    if (h.update_mark == isam_update_mark) return ISAM_DAMAGED;
    if (h.update_mark != 0) return ISAM_BAD_MARK;
    return 0;
}

// A member block passes the same common checks as the host, then must be an index block that
// carries its own slot number and 0xFFFF as its member count.
int check_member(const IsamHeader& m, int i, bool ignore_mark) {
    if (int r = check_common(m, ignore_mark)) return r;
    if (m.kind != isam_kind_index) return ISAM_DAMAGED;
    if (m.member_number != i || m.members != 0xFFFF) return ISAM_BAD_MEMBER;
    return check_key_block(m);
}

}  // namespace

// The output lists are emptied first and filled as blocks pass, and area is set last, so after an
// error the contents of out are incomplete.
int read_headers(const std::uint8_t* base, std::uint64_t size, ContainerHeaders* out, bool ignore_mark) {
    out->blocks.clear();
    out->defined.clear();
    if (size < isam_header_block) return ISAM_DAMAGED;
    IsamHeader host;
    decode_header(base, &host);
    if (int r = check_common(host, ignore_mark)) return r;
    if (host.member_number != 0) return ISAM_BAD_MEMBER;
    if (host.kind == isam_kind_fixed) {
        if (host.record_length < 5) return ISAM_RECORD_TOO_SHORT;
    } else {
        if (host.kind == isam_kind_variable && host.key_length != space_key_length) return ISAM_DAMAGED;
        if (host.kind == isam_kind_variable && !host.duplicates) return ISAM_DAMAGED;
        if (int r = check_key_block(host)) return r;
    }
    int members = host.kind == isam_kind_index ? host.members : 0;
    if (members > isam_max_members || (host.kind != isam_kind_index && host.members != 0))
        return ISAM_BAD_MEMBER;
    std::uint32_t area = header_area_size(host);
    if (size < area) return ISAM_DAMAGED;
    // Ends are offsets of the last byte, hence the - 1 and + 1: with an area of 512, a logical end
    // of 511 is the lowest accepted and needs 512 bytes of file. The sum is 64-bit because
    // 0xFFFFFFFF + 1 would wrap to 0.
    if (host.logical_end < area - 1 || host.physical_end < host.logical_end ||
        size < std::uint64_t{host.logical_end} + 1)
        return ISAM_DAMAGED;
    out->blocks.push_back(host);
    out->defined.push_back(host.kind != isam_kind_fixed);
    for (int i = 1; i <= members; ++i) {
        const std::uint8_t* b = base + isam_header_block * i;
        IsamHeader m;
        decode_header(b, &m);
        bool blank = header_block_is_blank(b);
        if (!blank)
            if (int r = check_member(m, i, ignore_mark)) return r;
        // A blank slot is pushed too, so that index i in both lists remains slot i.
        out->blocks.push_back(m);
        out->defined.push_back(!blank);
    }
    out->area = area;
    return 0;
}
