// ovxcat repair: the catalog files as the catalogs define them; the entries an
// index still holds, read leaf by leaf; and an index made new by the kit.
#include <cstdio>
#include <fstream>
#include <iterator>

#include "catalog/catalog_files.h"
#include "platform/isam/format.h"
#include "platform/isam/isam.h"
#include "repair.h"

namespace {

// Growth step handed to the kit when the new index is created.
constexpr int growth_step = 1048;
constexpr int scratch_index = 9;   // file number of the index made new

}  // namespace

// The table is built on the first call and lives until the program ends, so references to it and
// the pointers shape_named gives out stay valid. A member's key number is its index's file number
// plus its slot; the host key is slot 0 and is described by key_length instead of a member entry.
const std::vector<CatalogFileShape>& catalog_file_shapes() {
    static const std::vector<CatalogFileShape> shapes = {
        {"AVPA.RVK", file_dir_names, isam_kind_variable, dir_name_fixed_size, 0, {}, 0},
        {"AVFC.RVK", file_rules, isam_kind_fixed, rule_record_size, 0, {}, 0},
        {"AVFH.RVK", file_copies, isam_kind_fixed, copy_record_size, 0, {}, 0},
        {"AVFS.RVK", file_file_records, isam_kind_fixed, file_record_size, 0, {}, 0},
        {"AVFT.RVK", file_file_sets, isam_kind_fixed, file_set_record_size, 0, {}, 0},
        {"AVNX.RVK", file_history_index, isam_kind_index, 0, key_dir_size,
         {{1, key_dir_child_size, false}, {2, key_rule_size, true}, {3, key_file_size, false},
          {4, key_file_set_size, false}},
         9},
        {"ASDB.RVK", file_workstation, isam_kind_variable, dir_name_fixed_size, 0, {}, 0},
        {"ASNX.RVK", file_workstation_index, isam_kind_index, 0, key_drive_size,
         {{1, key_protected_size, false}, {2, key_active_rotation_size, false}, {3, rotation_reference_size, false},
          {4, key_volume_size, false}, {5, key_volume_contents_size, false}, {6, key_volume_name_size, false}},
         6},
    };
    return shapes;
}

// The name must match exactly, and an unknown one gives null.
const CatalogFileShape* shape_named(const std::string& name) {
    for (const CatalogFileShape& s : catalog_file_shapes())
        if (name == s.name) return &s;
    return nullptr;
}

namespace {

// Key 10's length is its creator's.
int member_length(const CatalogFileShape& shape, const CatalogFileShape::Member& m, int key10_length) {
    // Salvage and rebuild both take member lengths from here, so old leaves are cut into entries
    // by the same length the new member is created with.
    return shape.number == file_workstation_index && m.number == key_rotation - file_workstation_index ? key10_length
                                                                                                       : m.key_length;
}

// The header area is sized by the slots the index was made with, not by the members in use:
// AVNX.RVK uses 4 members but has 9 slots. A wrong size would put every node read off its
// boundary.
std::uint32_t index_area(const CatalogFileShape& shape) {
    IsamHeader h;
    h.kind = isam_kind_index;
    h.members = static_cast<std::uint16_t>(shape.member_slots);
    return header_area_size(h);
}

}  // namespace

KeyEntries salvage_index(const std::string& path, const CatalogFileShape& shape, int key10_length) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> b(std::istreambuf_iterator<char>(in), {});
    // Slot 0 is the host key, which takes no duplicates.
    std::map<int, KeyShape> shapes{{0, key_shape(shape.key_length, false)}};
    for (const auto& m : shape.members) shapes[m.number] = key_shape(member_length(shape, m, key10_length), m.duplicates);
    KeyEntries found;
    // Nodes are visited by place in the file, not by link; an incomplete node at the end is left
    // out, and an unreadable file yields no entries.
    for (std::size_t pos = index_area(shape); pos + isam_node_size <= b.size(); pos += isam_node_size) {
        const std::uint8_t* p = &b[pos];
        NodeHeader n = decode_node(p);
        auto it = shapes.find(n.member);
        if (n.leaf != 1 || it == shapes.end()) continue;
        const KeyShape& s = it->second;
        // The byte count must agree with the entry count, so 3 entries of 10 bytes must say 30.
        // Together with the leaf limit this bounds the loop below.
        if (n.bytes_used != n.count * entry_size(s, true) || n.bytes_used > s.leaf_byte_limit) continue;
        for (int i = 0; i < n.count; ++i) {
            std::uint32_t at = node_entry_position(p, s, true, i);
            const std::uint8_t* key = node_entry_key(p, s, true, i);
            // An entry met in two leaves is kept once, but one key with two positions gives two
            // entries, left for the caller to settle.
            if (at != 0)
                found[shape.number + n.member].insert({std::string(reinterpret_cast<const char*>(key),
                                                                   static_cast<std::size_t>(s.key_length)),
                                                       at});
        }
    }
    return found;
}

// The new index grows beside the old one, which stays in place until every key is in and the file
// is closed.
bool rebuild_index_file(RepairState& r, const CatalogFileShape& shape, int key10_length, const KeyEntries& entries) {
    const std::string path = r.dir + "/" + shape.name, fresh = path + ".new";
    std::remove(fresh.c_str());
    isam_init(6, 32, 4);
    bool ok = isam_create_index(scratch_index, fresh.c_str(), shape.key_length, 0, 0, shape.member_slots, growth_step,
                                ISAM_PERMANENT) == 0;
    // After the first failure the remaining members are skipped.
    for (const auto& m : shape.members)
        ok = ok && isam_create_member(scratch_index, member_length(shape, m, key10_length), 0, m.duplicates, m.number) == 0;
    int added = 0;
    for (const auto& [keyno, set] : entries)
        for (const auto& [key, pos] : set) {
            if (!ok) break;
            // Turns the key number back into a slot above the scratch file: shape.number + 2 goes
            // to file 11.
            ok = isam_add_key(scratch_index + keyno - shape.number, key.data(), pos, 0) == 0;
            ++added;
        }
    // Taken before closing and stopping, so the message reports the state left by the work above.
    int error = isam_error();
    // The close stands first in the condition so that it runs even after a failure.
    ok = isam_close(scratch_index, 0) == 0 && ok;
    isam_stop();
    // A failed rename counts as a failed rebuild too, and the partial file is removed.
    if (!ok || std::rename(fresh.c_str(), path.c_str()) != 0) {
        std::remove(fresh.c_str());
        r.say(shape.name, "could not be made again (kit error " + std::to_string(error) + ")");
        return false;
    }
    r.changed.insert(shape.name);
    r.say(shape.name, "made again from its data files, " + std::to_string(added) + " keys");
    return true;
}
