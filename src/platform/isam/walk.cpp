// Walking and checking one container file (see isam_walk.h).
#include <cstdio>
#include <map>
#include <set>
#include <vector>

#include <sys/stat.h>

#include "platform/isam/file_map.h"
#include "platform/isam/journal.h"
#include "platform/isam/walk.h"

// Counts each fault even when the walker takes no texts; that count is the result of isam_walk.
// Texts longer than the buffer are cut.
void Walk::fault(const char* format, ...) {
    char text[200];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    ++faults;
    if (w.fault) w.fault(text);
}

namespace {

// Follows the delete chain first, then goes over all records, because a record is reported as free
// by its presence in the chain.
void walk_fixed(Walk& walk) {
    const IsamHeader& h = walk.hd.blocks[0];
    const std::uint32_t len = h.record_length, area = walk.hd.area;
    const std::uint64_t end = std::uint64_t{h.logical_end} + 1;
    if ((end - area) % len != 0) walk.fault("logical end %u does not end a record", h.logical_end);
    // A partial record at the end is not counted: with area 100, length 50 and end 260, there are
    // 3 slots and 10 bytes over, which is a fault.
    const std::uint64_t slots = (end - area) / len;
    std::set<IsamPos> freed;
    for (IsamPos pos = h.delete_chain; pos != 0;) {
        // Tested before the bytes at pos are read. The walk of the chain stops here, since a wrong
        // position has no next link to go by.
        if (pos < area || (pos - area) % len != 0 || pos + std::uint64_t{len} > end) {
            walk.fault("delete chain: position %u is not a record of the file", pos);
            break;
        }
        // A position already in the set would lead round the same links for ever.
        if (!freed.insert(pos).second) {
            walk.fault("delete chain: position %u comes twice (a cycle)", pos);
            break;
        }
        if (walk.base[pos] != 0xFF) walk.fault("delete chain: record %u is not marked free", pos);
        if (walk.w.chain) walk.w.chain(pos);
        // In a freed record, the first byte is the 0xFF mark and the next four hold the position
        // of the next free one, 0 at the end.
        pos = get_u32(walk.base + pos + 1);
    }
    // When the chain broke off early, the set is short, so this fault can follow from the one
    // reported before.
    if (h.record_count != slots - freed.size())
        walk.fault("record count %u, but %llu records are active", h.record_count,
                   static_cast<unsigned long long>(slots - freed.size()));
    if (!walk.w.record) return;
    for (std::uint64_t i = 0; i < slots; ++i) {
        auto pos = static_cast<IsamPos>(area + i * len);
        walk.w.record(IsamRecord{pos, walk.base + pos, static_cast<int>(len), freed.count(pos) != 0, SpaceHeader{}});
    }
}

// Goes through the spaces in file order, then through the space index, and compares the two both
// ways: each key must name a free space, and each free space and node must be found through the
// index.
void walk_variable(Walk& walk) {
    const IsamHeader& h = walk.hd.blocks[0];
    if (h.record_count != 0 || h.delete_chain != 0) walk.fault("record count or delete chain is not 0");
    std::map<IsamPos, std::uint16_t> free_spaces;
    std::vector<IsamPos> node_spaces;
    const std::uint64_t end = std::uint64_t{h.logical_end} + 1;
    std::uint64_t at = walk.hd.area;
    while (at < end) {
        if (at + space_header_size > end) {
            walk.fault("space header at %llu runs past the logical end", static_cast<unsigned long long>(at));
            break;
        }
        SpaceHeader s = decode_space(walk.base + at);
        auto pos = static_cast<IsamPos>(at + space_header_size);
        // The length leads to the next header, so after a bad space the walk cannot find its place
        // again and stops.
        if (pos + std::uint64_t{s.space_length} > end) {
            walk.fault("space %u of %u bytes runs past the logical end", pos, s.space_length);
            break;
        }
        // A space in use may be partly filled, a free one has data length 0, and a node space has
        // exactly the node size in both lengths. Any other mark is bad.
        bool bad = (s.mark == space_in_use && s.data_length > s.space_length) ||
                   (s.mark == space_free && s.data_length != 0) ||
                   (s.mark == space_node && (s.space_length != isam_node_size || s.data_length != isam_node_size)) ||
                   (s.mark != space_in_use && s.mark != space_free && s.mark != space_node);
        if (bad) {
            walk.fault("space %u has mark %04X, space length %u, data length %u", pos, s.mark, s.space_length,
                       s.data_length);
            break;
        }
        if (s.mark == space_free) free_spaces[pos] = s.space_length;
        if (s.mark == space_node) node_spaces.push_back(pos);
        // Node spaces belong to the index and are not handed out as records; free spaces are,
        // flagged as such.
        if (s.mark != space_node && walk.w.record)
            walk.w.record(IsamRecord{pos, walk.base + pos, s.data_length, s.mark == space_free, s});
        at = pos + std::uint64_t{s.space_length};
    }
    std::set<IsamPos> indexed;
    // Has to run before the loops below, which rely on `indexed` and on walk.nodes_seen.
    walk_tree(walk, 0, [&](const std::uint8_t* key, IsamPos pos) {
        std::uint16_t length = get_u16_high_first(key);
        auto it = free_spaces.find(pos);
        // Both position and length must agree: a key (60, 300) is a fault when the space at 300 is
        // free but 56 bytes long.
        if (it == free_spaces.end() || it->second != length)
            walk.fault("space index holds (%u, %u), which is no free space", length, pos);
        indexed.insert(pos);
        if (walk.w.space_key) walk.w.space_key(length, pos);
    });
    for (const auto& [pos, length] : free_spaces)
        if (!indexed.count(pos)) walk.fault("free space %u of %u bytes is not in the space index", pos, length);
    // Nodes are never freed: every node space belongs to the space index.
    for (IsamPos pos : node_spaces)
        if (!walk.nodes_seen.count(pos)) walk.fault("space index node %u is reached by no key", pos);
}

void walk_index(Walk& walk) {
    for (std::size_t b = 0; b < walk.hd.blocks.size(); ++b) {
        if (!walk.hd.defined[b]) continue;
        const IsamHeader& m = walk.hd.blocks[b];
        // Only block 0 carries the ends, growth step and mode of the file; in the other members
        // these fields are filled with 0xFF bytes.
        if (b > 0 && (m.logical_end != 0xFFFFFFFF || m.physical_end != 0xFFFFFFFF || m.growth_step != 0xFFFF ||
                      m.mode != 0xFFFF))
            walk.fault("member %zu: ends, growth step or mode are not 0xFFFF", b);
        walk_tree(walk, static_cast<int>(b), [&](const std::uint8_t* key, IsamPos pos) {
            if (walk.w.key) walk.w.key(static_cast<int>(b), key, m.key_length, pos);
        });
    }
    // Nodes are never freed: every node of the file belongs to one of its keys.
    // A node no key reaches is one whose key lost its header block or its root.
    const std::uint64_t end = std::uint64_t{walk.logical_end()} + 1;
    if ((end - walk.hd.area) % isam_node_size != 0)
        walk.fault("logical end %u does not end a node", walk.logical_end());
    // Nodes lie one after another from the area start. The second bound keeps the reads inside the
    // mapped bytes when the header claims a longer file than there is.
    for (std::uint64_t pos = walk.hd.area; pos + isam_node_size <= end && pos + isam_node_size <= walk.size;
         pos += isam_node_size)
        if (!walk.nodes_seen.count(static_cast<IsamPos>(pos)))
            walk.fault("node %llu (member %d) is reached by no key", static_cast<unsigned long long>(pos),
                       walk.base[pos + 13]);
}

}  // namespace

// Returns the number of faults, 0 when none were found, or -1 when the file could not be opened or
// its headers were refused. Callers have to tell -1 from a count.
int isam_walk(const char* path, const IsamWalker& walker) {
    Walk walk(walker);
    FileMap map;
    if (map_open_readonly(&map, path) != 0) {
        walk.fault("%s: cannot open", path);
        return -1;
    }
    walk.base = map.base;
    walk.size = map.size;
    int r = read_headers(map.base, map.size, &walk.hd, true);
    if (r != 0) {
        walk.fault("%s: refused on opening, error %d", path, r);
        map_close(&map);
        return -1;
    }
    const IsamHeader& host = walk.hd.blocks[0];
    struct stat st;
    // The journal is only looked for, to word the fault about an update mark; it is neither read
    // nor applied here.
    const bool journal = stat(journal_path(path).c_str(), &st) == 0;
    for (std::size_t b = 0; b < walk.hd.blocks.size(); ++b) {
        // Block 0 describes the file itself, so it is checked even when it is not marked as
        // defined.
        if (b != 0 && !walk.hd.defined[b]) continue;
        const IsamHeader& h = walk.hd.blocks[b];
        if (h.update_mark != 0)
            walk.fault("header %zu: update mark %d is set: an update did not finish%s", b, h.update_mark,
                       journal ? " (its journal lies beside the file; the next opening undoes it)" : "");
        if (h.kind == isam_kind_fixed && h.node_size != 0)
            walk.fault("header %zu: node size %d of a fixed-length file is not 0", b, h.node_size);
        if (walker.header) walker.header(static_cast<int>(b), h);
    }
    // The kind in block 0 picks the one walk that fits the file.
    if (host.kind == isam_kind_fixed) walk_fixed(walk);
    if (host.kind == isam_kind_variable) walk_variable(walk);
    if (host.kind == isam_kind_index) walk_index(walk);
    // Records and keys were passed to the walker as pointers into the mapping, so callbacks must
    // copy what they want to keep beyond this point.
    map_close(&map);
    return walk.faults;
}
