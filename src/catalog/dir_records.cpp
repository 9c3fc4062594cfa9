/*
 * Resolves between paths and directory numbers by reading the records themselves. The probe search
 * hashes the path and compares the record at each number it tries; the parent search recurses to
 * the root, then descends by parent number and leaf. Both read through one static buffer, so a
 * path being searched for must not point into that record.
 */
#include "catalog/dir_records.h"

#include <cstring>

#include "catalog/catalog.h"
#include "catalog/catalog_files.h"
#include "catalog/catalog_keys.h"
#include "catalog/dir_numbers.h"
#include "catalog/name_field.h"
#include "catalog/report.h"

namespace {

std::uint8_t work[dir_name_buffer_size];
DirNameRecord record;

// The root of a path lies at its hash in every history this program made:
// it is registered first. A few more steps allow for another program's order.
constexpr int root_probe_steps = 4;

std::uint16_t own_number(const std::uint8_t* key) {
    // The key is the parent number, the name field, then the directory's own number, low byte
    // first.
    return static_cast<std::uint16_t>(key[2 + name_field_size] | key[3 + name_field_size] << 8);
}

}  // namespace

const DirNameRecord& read_dir_record(IsamPos pos) {
    check_isam(isam_read_vrecord(file_dir_names, pos, work, sizeof work));
    int length = isam_vrecord_length(file_dir_names, pos);
    check_isam(isam_error());
    // A length above the buffer size means the bytes in work are incomplete, so it is rejected
    // before decoding.
    if (length > static_cast<int>(sizeof work) || decode_dir_name_record(work, length, &record) != 0)
        storage_message(severity_own, 810);
    return record;
}

DirNameRecord& dir_work_record() { return record; }

IsamPos dir_record_position(std::uint16_t number) {
    std::uint8_t key[key_dir_size];
    number_key(number, key);
    IsamPos pos = isam_find_equal(key_dir, key);
    if (pos == 0) check_isam(isam_error());
    return pos;
}

const char* split_dir_path(const char* path, char* parent) {
    if (path[0] == '\0' || path[1] == '\0') return nullptr;
    const char* cut = std::strrchr(path + 1, '\\');
    size_t parent_length = cut ? static_cast<size_t>(cut - path) : 1;
    std::memcpy(parent, path, parent_length);
    parent[parent_length] = '\0';
    return cut ? cut + 1 : path + 1;
}

DiskProbe probe_on_disk(const char* path, int steps, std::uint16_t* number) {
    std::uint16_t h = path_hash(path);
    int k = 0;
    for (int step = 0; step < steps; ++step) {
        IsamPos pos = dir_record_position(h);
        // A free number ends the search, and the test order keeps position 0 from being read.
        if (pos == 0 || std::strcmp(read_dir_record(pos).path, path) == 0) {
            *number = h;
            return pos == 0 ? DiskProbe::free : DiskProbe::found;
        }
        h = next_probe(h, &k);
    }
    return DiskProbe::undecided;
}

bool find_by_parents(const char* path, std::uint16_t* number) {
    char parent[dir_path_max + 1];
    const char* leaf = split_dir_path(path, parent);
    if (leaf == nullptr) return probe_on_disk(path, root_probe_steps, number) == DiskProbe::found;
    std::uint16_t parent_number = 0;
    if (!find_by_parents(parent, &parent_number)) return false;
    std::uint8_t start[key_dir_child_size], found[key_dir_child_size];
    // Own number 0 starts the scan at the lowest key for this parent and name field.
    // LONGDIRECTORY1 and LONGDIRECTORY2 share the field LONGDIRECTOR, so several candidates can
    // follow.
    dir_child_key(parent_number, leaf, 0, start);
    constexpr size_t parent_and_name = 2 + name_field_size;
    for (IsamPos pos = isam_find_ge(key_dir_child, start, found); pos != 0;
         pos = isam_find_gt(key_dir_child, found, found)) {
        if (std::memcmp(found, start, parent_and_name) != 0) return false;
        if (std::strcmp(read_dir_record(pos).path, path) == 0) {
            *number = own_number(found);
            return true;
        }
    }
    // Position 0 can mean the end of the key or a kit failure; only the former may answer false.
    check_isam(isam_error());
    return false;
}
