// Directory numbers: finding a path's number by its hash and the probes after
// it, and registering a path (and the parents it lacks) where the probes end.
//
// The hash gives similar paths (\T12\M07\L039, \T12\M07\L040 ...) the same few
// numbers, and every probe sequence that reaches 0 goes on along the same
// chain, so in a big history a path can be thousands of probes from its hash.
// The numbers themselves are what the engines compute and must stay so; what
// is kept here is the table of the open Archive History's registered paths,
// read once after it is opened, so that walking a probe sequence costs no
// disk reads. A number the table has as free is always looked up on disk
// before it is taken for free, so paths that another program registered
// meanwhile are found there and learned.
#include "catalog/dir_numbers.h"

#include <bitset>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/catalog_files.h"
#include "catalog/catalog_keys.h"
#include "catalog/catalog_write.h"
#include "catalog/history_records.h"
#include "catalog/report.h"
#include "catalog/unrecorded_dirs.h"
#include "platform/isam/isam.h"

namespace {

// The work buffer every directory record is read into, and the path it holds.
std::uint8_t work[dir_record_buffer_size];
DirNameRecord record;

static_assert(dir_record_buffer_size == dir_name_buffer_size);

// A probe sequence visits numbers by doubling; it is cut off long after every
// number of a full history has been visited, so a history whose sequence
// cycles cannot hang the program.
constexpr int probe_limit = 1 << 17;

constexpr int number_count = 1 << 16;

// The registered paths of the open Archive History.
struct Known {
    bool loaded = false;
    std::bitset<number_count> taken;
    std::vector<std::string> path_of;
    std::unordered_map<std::string, std::uint16_t> number_of;
    // For a hash, the first number of its probe sequence that the table has
    // as free; good until the table learns another path.
    struct Step {
        std::uint16_t h;
        int k;  // restarts after 0 on the way there (next_probe)
    };
    std::unordered_map<std::uint16_t, Step> free_after;
};
Known known;

// Reads the directory record at pos into the work buffer. A record that is not
// a directory name record makes the Archive History corrupt (fatal).
void read_dir_record(IsamPos pos) {
    check_isam(isam_read_vrecord(file_dir_names, pos, work, sizeof work));
    int length = isam_vrecord_length(file_dir_names, pos);
    check_isam(isam_error());
    if (length > static_cast<int>(sizeof work) || decode_dir_name_record(work, length, &record) != 0)
        storage_message(severity_own, 810);
}

void learn(std::uint16_t number, const char* path) {
    known.free_after.clear();
    known.taken.set(number);
    known.path_of[number] = path;
    known.number_of.emplace(path, number);
}

// Every key 17 entry and its record, once per opening of the history.
void load_known() {
    if (known.loaded) return;
    known.path_of.assign(number_count, std::string());
    known.loaded = true;
    std::uint8_t key[key_dir_size];
    for (IsamPos pos = isam_first_key(key_dir, key); pos != 0; pos = isam_next_key(key_dir, key)) {
        read_dir_record(pos);
        learn(static_cast<std::uint16_t>(key[0] | key[1] << 8), record.path);
    }
    check_isam(isam_error());
}

// Whether number h holds a path on disk that the table does not know yet; the
// path is learned. False when h is free on disk too.
bool taken_on_disk(std::uint16_t h) {
    std::uint8_t key[key_dir_size];
    number_key(h, key);
    IsamPos pos = isam_find_equal(key_dir, key);
    if (pos == 0) {
        check_isam(isam_error());
        return false;
    }
    read_dir_record(pos);
    learn(h, record.path);
    return true;
}

enum class Probe { found, free, exhausted };

// Steps 1 to 3: the number that holds path, or the first free one of its
// probe sequence.
Probe probe(const char* path, std::uint16_t* number) {
    load_known();
    auto it = known.number_of.find(path);
    if (it != known.number_of.end()) {
        *number = it->second;
        return Probe::found;
    }
    const std::uint16_t start = path_hash(path);
    auto last = known.free_after.find(start);
    std::uint16_t h = last != known.free_after.end() ? last->second.h : start;
    int k = last != known.free_after.end() ? last->second.k : 0;
    for (int tries = 0; tries < probe_limit; ++tries) {
        // A number the table has holds another path: path is not in the table.
        if (!known.taken.test(h)) {
            if (!taken_on_disk(h)) {
                known.free_after[start] = Known::Step{h, k};
                *number = h;
                return Probe::free;
            }
            if (known.path_of[h] == path) {
                *number = h;
                return Probe::found;
            }
        }
        h = next_probe(h, &k);
    }
    return Probe::exhausted;
}

bool storable(const char* path) {
    size_t length = std::strlen(path);
    return length > 0 && length <= static_cast<size_t>(dir_path_max);
}

// Steps 4 and 5: the record and key 17 of path under number h, then its parent,
// then its key 18 entry.
void register_path(const char* path, std::uint16_t h) {
    DirNameRecord fresh;
    std::strcpy(fresh.path, path);
    std::uint8_t bytes[dir_name_buffer_size];
    int length = encode_dir_name_record(fresh, bytes);

    IsamPos pos = isam_new_vrecord(file_dir_names, length);
    if (pos == 0) check_isam(isam_error());
    check_isam(isam_write_vrecord(file_dir_names, pos, bytes, length));
    std::uint8_t key[key_dir_child_size];
    number_key(h, key);
    check_isam(isam_add_key(key_dir, key, pos, 0));
    learn(h, path);

    size_t path_length = std::strlen(path);
    if (path_length <= 1) return;
    // The parent is what stands before the last backslash after the first
    // character; without one, the first character alone.
    const char* cut = std::strrchr(path + 1, '\\');
    size_t parent_length = cut ? static_cast<size_t>(cut - path) : 1;
    const char* leaf = cut ? cut + 1 : path + 1;
    char parent[dir_path_max + 1];
    std::memcpy(parent, path, parent_length);
    parent[parent_length] = '\0';

    std::uint16_t parent_number = dir_number(parent);
    dir_child_key(parent_number, leaf, h, key);
    check_isam(isam_add_key(key_dir_child, key, pos, 0));
}

// Runs one of the operations below; running out of memory for the table ends
// the program with the criteria module's message 771.
template <class F, class R>
R guarded(F f, R fallback) {
    try {
        return f();
    } catch (const std::bad_alloc&) {
        known = Known();
        storage_message(severity_own, 771);
        return fallback;
    }
}

// A new path is registered inside a catalog write, probed again once the
// write holds the files, so that what another program registered meanwhile is
// found. A path the catalog cannot record keeps, for this run only, the number
// it would have had.
std::uint16_t record_path(const char* path, std::uint16_t h) {
    std::uint16_t number = 0;
    if (find_unrecorded_dir(path, &number)) return number;
    {
        CatalogWrite write({file_dir_names, file_history_index});
        if (write.ready()) {
            Probe again = guarded([&] { return probe(path, &h); }, Probe::exhausted);
            if (again == Probe::free) guarded([&] { register_path(path, h); return true; }, false);
            if (again != Probe::exhausted && write.finish()) return h;
        }
    }
    forget_dir_numbers();
    char parent[dir_path_max + 1];
    std::uint16_t up = 0;
    if (path[0] && path[1]) {
        dir_parent(path, parent, sizeof parent);
        up = dir_number(parent);
    }
    return remember_unrecorded_dir(path, h, up);
}

}  // namespace

void forget_dir_numbers() { known = Known(); }

std::uint16_t dir_number(const char* path) {
    // Callers pass paths of the drive (at most 127 characters) or root names.
    if (!storable(path)) {
        storage_message(severity_own, 811);
        return 0;
    }
    std::uint16_t h = 0;
    switch (guarded([&] { return probe(path, &h); }, Probe::exhausted)) {
    case Probe::found:
        return h;
    case Probe::free:
        return record_path(path, h);
    case Probe::exhausted:
        break;
    }
    storage_message(severity_own, 810);
    return 0;
}

bool find_dir_entry(const char* path, std::uint16_t* number) {
    std::uint16_t h = 0;
    if (!storable(path) || guarded([&] { return probe(path, &h); }, Probe::exhausted) != Probe::found) {
        *number = 0;
        return false;
    }
    *number = h;
    return true;
}

std::uint16_t find_dir_number(const char* path) {
    std::uint16_t number = 0;
    find_dir_entry(path, &number);
    return number;
}

const char* dir_path(std::uint16_t number) {
    return guarded(
        [&]() -> const char* {
            load_known();
            if (!known.taken.test(number) && !taken_on_disk(number)) return nullptr;
            std::snprintf(record.path, sizeof record.path, "%s", known.path_of[number].c_str());
            return record.path;
        },
        static_cast<const char*>(nullptr));
}
