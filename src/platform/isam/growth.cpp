// Growing a container: every new record, space or node is carved from the
// logical end; the physical end runs ahead by the growth step. The host file
// covers the new size at once (its blocks allocated before use, in stretches
// ahead of the end that every sync cuts back, file_map.h), so the close and
// reopen that commits the size on other systems is not needed here.
#include <cerrno>

#include "platform/isam/kit.h"

namespace {

constexpr std::uint64_t max_end = 0xFFFFFFFFu;

// A fixed-length data file marks every record slot of a newly allocated
// stretch (old_pe, pe] free-looking with 0xFF in its first byte.
void mark_slots(Container& c, std::uint64_t old_pe, std::uint64_t pe) {
    const IsamHeader& h = c.hd.blocks[0];
    std::uint64_t len = h.record_length, area = c.hd.area;
    std::uint64_t first = old_pe + 1 <= area ? area : area + (old_pe + 1 - area + len - 1) / len * len;
    for (std::uint64_t s = first; s <= pe; s += len) *changed(c, s, 1) = 0xFF;
}

// Pre-allocates by the growth step; false when the step does not apply or the
// allocation fails, and the physical end follows the logical end instead.
bool grow_by_step(Container& c, std::uint32_t size, std::uint64_t new_le) {
    IsamHeader& h = c.hd.blocks[0];
    std::uint64_t step = h.growth_step;
    if (size >= step) return false;
    std::uint64_t old_pe = h.physical_end;
    std::uint64_t pe = old_pe < step - 1 ? step - 1 : old_pe + step;
    // A header area larger than the step would leave the item outside the
    // physical end after one step: keep stepping until it is covered.
    while (pe < new_le) pe += step;
    if (pe > max_end || map_grow(&c.map, pe + 1) != 0) return false;
    if (h.kind == isam_kind_fixed) mark_slots(c, old_pe, pe);
    *changed(c, pe, 1) = 0xFF;
    h.physical_end = static_cast<std::uint32_t>(pe);
    return true;
}

}  // namespace

int carve(Container& c, std::uint32_t size, IsamPos* pos) {
    IsamHeader& h = c.hd.blocks[0];
    std::uint64_t start = std::uint64_t{h.logical_end} + 1;
    std::uint64_t new_le = start + size - 1;
    if (new_le > max_end) return ISAM_TOO_BIG;
    if (!c.map.writable) return write_failure(EACCES, c);
    // Growing the file (the only way a write reaches past the file's old end):
    // from there on the write's view is the file itself.
    if (new_le > h.physical_end || new_le >= c.map.size)
        if (int r = share_growth(c)) return r;
    if (new_le > h.physical_end && !grow_by_step(c, size, new_le)) {
        if (int r = map_grow(&c.map, new_le + 1)) return write_failure(r, c);
        h.physical_end = static_cast<std::uint32_t>(new_le);
    }
    // A file may end before its physical end (written by another program).
    if (int r = map_grow(&c.map, new_le + 1)) return write_failure(r, c);
    h.logical_end = static_cast<std::uint32_t>(new_le);
    put_block(c, 0);
    *pos = static_cast<IsamPos>(start);
    return 0;
}
