// Directory numbers: finding a path's number by its hash and the probes after
// it, and registering a path (and the parents it lacks) where the probes end.
//
// The hash gives similar paths (\T12\M07\L039, \T12\M07\L040 ...) the same few
// numbers, and every probe sequence that reaches 0 goes on along the same
// chain, so in a big history a path can be thousands of probes from its hash.
// The numbers themselves are what the engines compute and must stay so. A
// path is therefore first looked for where it costs a few reads: at the first
// numbers of its probe sequence, and under its parent in key 18. Only when
// neither decides (a long sequence to walk, or a path that is not there) is
// the table of the open Archive History's registered paths read, once per
// opening, so that walking the sequence costs no disk reads. A number the
// table has as free is always looked up on disk before it is taken for free,
// so paths that another program registered meanwhile are found there and
// learned.
#include "catalog/dir_numbers.h"

#include <bitset>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/catalog_files.h"
#include "catalog/catalog_keys.h"
#include "catalog/catalog_write.h"
#include "catalog/dir_records.h"
#include "catalog/history_records.h"
#include "catalog/report.h"
#include "catalog/unrecorded_dirs.h"
#include "platform/isam/isam.h"

namespace {

static_assert(dir_record_buffer_size == dir_name_buffer_size);

// The first numbers of a probe sequence that are read from disk before the
// table is: most paths lie at their hash or a step or two after it.
constexpr int disk_probe_steps = 16;

// A registration when every number holds a directory.
constexpr int message_history_full = 819;

constexpr int table_size = 1 << 16;
// Slots of the index by path: twice the numbers there are, so that a search
// meets few others on its way.
constexpr std::uint32_t slot_count = 1u << 17;

// The registered paths of the open Archive History, in a few flat blocks, so
// that reading and forgetting them cost no allocation per path.
struct Known {
    bool loaded = false;
    std::bitset<table_size> taken;
    std::string text;                  // every path learned, each ended by '\0'
    std::vector<std::uint32_t> start;  // where in text the path of a number starts
    std::vector<std::uint16_t> slots;  // by the hash of a path: its number + 1, 0 free
    // On the chain that every sequence shares from 0 on, the first number
    // that was free when last looked at: all before it are in the table.
    // Numbers are never given back, so a search of the chain starts there.
    std::uint16_t tail_h = 0;
    int tail_k = 0;
};
Known known;

const char* path_at(std::uint16_t number) { return known.text.c_str() + known.start[number]; }

std::uint32_t text_hash(const char* path) {
    std::uint32_t h = 2166136261u;
    for (const char* p = path; *p; ++p) h = (h ^ static_cast<unsigned char>(*p)) * 16777619u;
    return h;
}

// The slot that holds path, or the free slot where it would go.
std::uint32_t slot_of(const char* path) {
    std::uint32_t i = text_hash(path) & (slot_count - 1);
    while (known.slots[i] != 0 && std::strcmp(path_at(static_cast<std::uint16_t>(known.slots[i] - 1)), path) != 0)
        i = (i + 1) & (slot_count - 1);
    return i;
}

// A path found under two numbers (no registration makes such a pair) keeps
// the first one learned.
void learn(std::uint16_t number, const char* path) {
    known.taken.set(number);
    known.start[number] = static_cast<std::uint32_t>(known.text.size());
    known.text.append(path).push_back('\0');
    std::uint16_t& slot = known.slots[slot_of(path)];
    if (slot == 0) slot = static_cast<std::uint16_t>(number + 1);
}

// Every key 17 entry and its record, once per opening of the history.
void load_known() {
    if (known.loaded) return;
    known.start.assign(table_size, 0);
    known.slots.assign(slot_count, 0);
    known.loaded = true;
    std::uint8_t key[key_dir_size];
    for (IsamPos pos = isam_first_key(key_dir, key); pos != 0; pos = isam_next_key(key_dir, key))
        learn(static_cast<std::uint16_t>(key[0] | key[1] << 8), read_dir_record(pos).path);
    check_isam(isam_error());
}

// Whether number h holds a path on disk that the table does not know yet; the
// path is learned. False when h is free on disk too.
bool taken_on_disk(std::uint16_t h) {
    IsamPos pos = dir_record_position(h);
    if (pos == 0) return false;
    learn(h, read_dir_record(pos).path);
    return true;
}

enum class Probe { found, free, exhausted, no_memory };

// Steps 1 to 3 through the table: the number that holds path, or the first
// free one of its probe sequence; exhausted when the sequence has met every
// number taken.
Probe probe_table(const char* path, std::uint16_t* number) {
    load_known();
    if (std::uint16_t slot = known.slots[slot_of(path)]) {
        *number = static_cast<std::uint16_t>(slot - 1);
        return Probe::found;
    }
    std::uint16_t h = path_hash(path);
    int k = 0;
    bool in_tail = false;
    for (;;) {
        if (!in_tail && h == 0) {
            h = known.tail_h;
            k = known.tail_k;
            in_tail = true;
        }
        // A number the table has holds another path: path is not in the table.
        if (!known.taken.test(h)) {
            if (!taken_on_disk(h)) {
                if (in_tail) {
                    known.tail_h = h;
                    known.tail_k = k;
                }
                *number = h;
                return Probe::free;
            }
            if (std::strcmp(path_at(h), path) == 0) {
                *number = h;
                return Probe::found;
            }
        }
        if (in_tail && probe_ended(h, k)) return Probe::exhausted;
        h = next_probe(h, &k);
    }
}

Probe probe(const char* path, std::uint16_t* number) {
    if (known.loaded) return probe_table(path, number);
    if (path[1] != '\0' && find_by_parents(path, number)) return Probe::found;
    switch (probe_on_disk(path, disk_probe_steps, number)) {
    case DiskProbe::found:
        return Probe::found;
    case DiskProbe::free:
        return Probe::free;
    case DiskProbe::undecided:
        break;
    }
    return probe_table(path, number);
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
    if (known.loaded) learn(h, path);

    char parent[dir_path_max + 1];
    const char* leaf = split_dir_path(path, parent);
    if (leaf == nullptr) return;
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
            // Another program may have taken the number meanwhile.
            Probe again = guarded([&] { return probe(path, &h); }, Probe::no_memory);
            if (again == Probe::free) guarded([&] { register_path(path, h); return true; }, false);
            if (again == Probe::exhausted) storage_message(severity_own, message_history_full);
            if ((again == Probe::free || again == Probe::found) && write.finish()) return h;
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
    switch (guarded([&] { return probe(path, &h); }, Probe::no_memory)) {
    case Probe::found:
        return h;
    case Probe::free:
        return record_path(path, h);
    case Probe::exhausted:
        storage_message(severity_own, message_history_full);
        break;
    case Probe::no_memory:
        break;
    }
    return 0;
}

bool find_dir_entry(const char* path, std::uint16_t* number) {
    std::uint16_t h = 0;
    if (!storable(path) || guarded([&] { return probe(path, &h); }, Probe::no_memory) != Probe::found) {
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
            if (!known.loaded) {
                IsamPos pos = dir_record_position(number);
                return pos == 0 ? nullptr : read_dir_record(pos).path;
            }
            if (!known.taken.test(number) && !taken_on_disk(number)) return nullptr;
            DirNameRecord& record = dir_work_record();
            std::snprintf(record.path, sizeof record.path, "%s", path_at(number));
            return record.path;
        },
        static_cast<const char*>(nullptr));
}
