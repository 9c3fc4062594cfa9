// ovxcat repair: data files made sound around the records they hold. The
// records stay where they are (every key names them by position); the header
// is written as the catalog defines the file, and what is free is found again:
// the delete chain of a fixed-length file, the free spaces and the space index
// of a variable-length one (the index made by the kit itself, by freeing each
// free space once more). What the keys name only decides where the old state
// cannot: a record marked free outside a broken delete chain, a space that may
// have been the old space index's root.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/isam/format.h"
#include "platform/isam/isam.h"
#include "repair.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int growth_step = 1048;
constexpr int scratch_file = 9;   // file number of the file rebuilt through the kit

Bytes read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

bool write_bytes(const std::string& path, const Bytes& b) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    return static_cast<bool>(out);
}

// The header the catalog gives the file, with what is kept of the old one:
// the mode of the last opening and the growth step, when they are plausible.
IsamHeader defined_header(const CatalogFileShape& shape, const IsamHeader& old) {
    IsamHeader h;
    h.version = isam_version;
    h.kind = static_cast<std::uint16_t>(shape.kind);
    h.record_length = static_cast<std::uint16_t>(shape.record_length);
    h.growth_step = old.growth_step != 0 && old.growth_step != 0xFFFF ? old.growth_step : growth_step;
    const int variable = shape.kind == isam_kind_variable ? ISAM_VARIABLE : 0;
    h.mode = static_cast<std::uint16_t>((old.mode & ~(ISAM_SHARED | ISAM_PERMANENT | ISAM_VARIABLE)) == 0
                                            ? (old.mode & (ISAM_SHARED | ISAM_PERMANENT)) | variable
                                            : ISAM_PERMANENT | variable);
    h.duplicates = 1;
    if (shape.kind == isam_kind_variable) {
        KeyShape s = key_shape(space_key_length, true);
        h.node_size = isam_node_size;
        h.leaf_byte_limit = static_cast<std::uint16_t>(s.leaf_byte_limit);
        h.node_byte_limit = static_cast<std::uint16_t>(s.node_byte_limit);
        h.leaf_capacity = static_cast<std::uint16_t>(s.leaf_capacity);
        h.node_capacity = static_cast<std::uint16_t>(s.node_capacity);
        h.key_length = space_key_length;
    }
    return h;
}

bool rebuild_fixed(RepairState& r, const CatalogFileShape& shape, const std::set<std::uint32_t>& named) {
    const std::string path = r.dir + "/" + shape.name;
    Bytes b = read_bytes(path);
    IsamHeader old;
    if (b.size() >= isam_header_block) decode_header(b.data(), &old);
    IsamHeader h = defined_header(shape, old);
    const std::uint64_t length = shape.record_length, area = header_area_size(h);
    if (b.size() < area) {
        r.say(shape.name, "too short to hold its header; not repaired");
        return false;
    }
    // The logical end as the header has it when that ends a record inside the
    // file; else the end of the last record of the file that is not a slot
    // the file grew by (marked free, in no chain, named by no key).
    std::uint64_t end = std::uint64_t{old.logical_end} + 1;
    if (end < area || (end - area) % length != 0 || end > b.size()) {
        end = area + (b.size() - area) / length * length;
        while (end > area && b[end - length] == 0xFF && !named.count(static_cast<std::uint32_t>(end - length)) &&
               get_u32(&b[end - length + 1]) == 0 && end - length != old.delete_chain)
            end -= length;
    }
    auto is_slot = [&](std::uint64_t pos) { return pos >= area && (pos - area) % length == 0 && pos + length <= end; };
    // The free records: the old delete chain as far as it holds; when it
    // breaks, every record marked free that nothing names as well.
    std::vector<std::uint32_t> freed;
    std::set<std::uint32_t> seen;
    bool broken = false;
    for (std::uint64_t at = old.delete_chain; at != 0;) {
        if (!is_slot(at) || b[at] != 0xFF || !seen.insert(static_cast<std::uint32_t>(at)).second) {
            broken = true;
            break;
        }
        freed.push_back(static_cast<std::uint32_t>(at));
        at = get_u32(&b[at + 1]);
    }
    if (broken)
        for (std::uint64_t at = area; at + length <= end; at += length)
            if (b[at] == 0xFF && !named.count(static_cast<std::uint32_t>(at)) && !seen.count(static_cast<std::uint32_t>(at)))
                freed.push_back(static_cast<std::uint32_t>(at));
    for (std::size_t i = 0; i < freed.size(); ++i) {
        b[freed[i]] = 0xFF;
        put_u32(&b[freed[i] + 1], i + 1 < freed.size() ? freed[i + 1] : 0);
    }
    h.delete_chain = freed.empty() ? 0 : freed[0];
    h.record_count = static_cast<std::uint32_t>((end - area) / length - freed.size());
    h.logical_end = static_cast<std::uint32_t>(end - 1);
    h.physical_end = std::max(h.logical_end, old.physical_end >= h.logical_end && old.physical_end < b.size()
                                                 ? old.physical_end
                                                 : static_cast<std::uint32_t>(b.size() - 1));
    encode_header(h, b.data());
    if (!write_bytes(path, b)) return false;
    r.say(shape.name, "header written again, " + std::to_string(h.record_count) + " records in use, " +
                          std::to_string(freed.size()) + " free");
    return true;
}

bool rebuild_variable(RepairState& r, const CatalogFileShape& shape, const std::set<std::uint32_t>& named) {
    const std::string path = r.dir + "/" + shape.name;
    Bytes b = read_bytes(path);
    IsamHeader old;
    if (b.size() >= isam_header_block) decode_header(b.data(), &old);
    IsamHeader h = defined_header(shape, old);
    const std::uint64_t area = header_area_size(h);
    if (b.size() < area) {
        r.say(shape.name, "too short to hold its header; not repaired");
        return false;
    }
    // Every space from the header area to the logical end (or to the end of
    // the file when the header's end is not one); a space that cannot be
    // passed leaves the records after it lost.
    std::uint64_t end = std::uint64_t{old.logical_end} + 1;
    if (end < area || end > b.size()) end = b.size();
    struct Found {
        std::uint32_t pos;
        SpaceHeader s;
    };
    std::vector<Found> spaces;
    std::uint64_t at = area;
    while (at + space_header_size <= end) {
        SpaceHeader s = decode_space(&b[at]);
        bool known = s.mark == space_in_use || s.mark == space_free || s.mark == space_node;
        if (!known || at + space_header_size + s.space_length > end || s.data_length > s.space_length) break;
        spaces.push_back(Found{static_cast<std::uint32_t>(at + space_header_size), s});
        at += space_header_size + s.space_length;
    }
    // Where no space can be read on, the file ends, unless a key names a
    // record beyond: that record could not be found again.
    if (at != end) {
        for (std::uint32_t pos : named)
            if (pos >= at) {
                r.say(shape.name, "the space at " + std::to_string(at + space_header_size) +
                                      " cannot be passed and records after it are named; not repaired");
                return false;
            }
        r.say(shape.name, "no space can be read after " + std::to_string(at) + "; the file ends there");
    }
    end = at;
    std::set<std::uint32_t> in_use;
    for (const Found& f : spaces)
        if (f.s.mark == space_in_use && f.s.data_length > 0) in_use.insert(f.pos);
    // Free again: the free spaces, the old space index's nodes (the root too,
    // whatever its mark, unless a key names it as a record), and spaces in use
    // that hold nothing. Every other record stays where it is.
    std::vector<std::uint32_t> freed;
    for (const Found& f : spaces) {
        bool old_node = f.s.mark == space_node ||
                        (f.pos == old.root && f.s.space_length == isam_node_size && !named.count(f.pos));
        bool empty = f.s.mark == space_in_use && f.s.data_length == 0;
        if (f.s.mark == space_free || old_node || empty) freed.push_back(f.pos);
    }
    // Each free space becomes an empty record in use, then the kit frees them
    // one by one, from the first, so that none takes in the next.
    for (std::uint32_t pos : freed) {
        SpaceHeader s = decode_space(&b[pos - space_header_size]);
        encode_space(SpaceHeader{space_in_use, s.space_length, 1}, &b[pos - space_header_size]);
    }
    h.logical_end = static_cast<std::uint32_t>(end - 1);
    h.physical_end = std::max(h.logical_end, old.physical_end >= h.logical_end && old.physical_end < b.size()
                                                 ? old.physical_end
                                                 : static_cast<std::uint32_t>(b.size() - 1));
    h.root = 0;
    encode_header(h, b.data());
    if (!write_bytes(path, b)) return false;
    isam_init(6, 32, 4);
    bool ok = isam_open(scratch_file, path.c_str(), ISAM_PERMANENT) == 0;
    for (std::uint32_t pos : freed) ok = ok && isam_free_vrecord(scratch_file, pos) == 0;
    ok = isam_close(scratch_file, 0) == 0 && ok;
    isam_stop();
    if (!ok) {
        r.say(shape.name, "the free spaces could not be indexed again (kit error " + std::to_string(isam_error()) +
                              "); not repaired");
        return false;
    }
    std::size_t records = 0;
    for (std::uint32_t pos : in_use) records += std::find(freed.begin(), freed.end(), pos) == freed.end();
    r.say(shape.name, "header and space index written again, " + std::to_string(records) + " records in use, " +
                          std::to_string(freed.size()) + " free spaces");
    return true;
}

}  // namespace

bool rebuild_data_file(RepairState& r, const CatalogFileShape& shape, const std::set<std::uint32_t>& named) {
    bool ok = shape.kind == isam_kind_fixed ? rebuild_fixed(r, shape, named) : rebuild_variable(r, shape, named);
    if (ok) r.changed.insert(shape.name);
    return ok;
}
