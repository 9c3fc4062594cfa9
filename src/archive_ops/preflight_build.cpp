// build_preflight: one walk over the tags that a restore would hand on.
#include <cstring>
#include <unordered_map>

#include "archive_ops/preflight.h"
#include "catalog/catalog_files.h"
#include "catalog/catalog_write.h"
#include "catalog/dir_numbers.h"
#include "catalog/file_copies.h"
#include "catalog/journal_records.h"
#include "platform/dos/find.h"
#include "shell/dates.h"
#include "tagging/tag_dirs.h"
#include "tagging/tag_set.h"
#include "tagging/tagging.h"

namespace {

// The DOS attribute bits for hidden (02) and system (04). The search returns such files besides
// the normal ones; directories would need a bit of their own.
constexpr std::uint8_t hidden_and_system = 0x06;

// The state of one walk. Only the last directory is remembered, so entries of one directory that
// follow each other share one catalog lookup and one disk search; file sets and volumes are
// remembered for the whole walk.
struct Building {
    Preflight* out = nullptr;
    bool look_on_disk = false;
    std::string dir;               // the directory of the last entry
    bool dir_known = false;
    std::uint16_t dir_number = 0;
    std::unordered_map<std::int16_t, int> volume_of_set;  // file set -> index in volumes, -1 none
    std::unordered_map<std::string, int> volume_index;    // volume name -> index in volumes
    std::unordered_map<std::string, FindEntry> on_disk;   // the directory's files, by name
};

// The files of a directory on disk, found by one directory search.
void list_directory(const char* dir, std::unordered_map<std::string, FindEntry>* out)
{
    // The map is reused from directory to directory, and names left from the last one would count
    // as overwritten files.
    out->clear();
    std::string pattern = dir;
    // The root "\" becomes "\*.*", while "\WORK" becomes "\WORK\*.*".
    if (pattern.empty() || pattern.back() != '\\') pattern += '\\';
    pattern += "*.*";
    std::uint8_t entry[FIND_RECORD_SIZE];
    for (int r = find_first(pattern.c_str(), hidden_and_system, entry); r == 0; r = find_next(entry)) {
        FindEntry found;
        decode_find_record(entry, &found);
        out->emplace(found.name, found);
    }
}

// The callback of tag_walk gets no context argument, so note_entry finds its state here. It is set
// only while build_preflight runs, which therefore must not be nested.
Building* building = nullptr;

// The copy a restore takes: the version tagged, else the newest copy of the
// side the file list shows.
bool copy_to_restore(const FileRecord& record, std::int32_t value, CopyRecord* copy)
{
    // A version tag's value is the modified time of the copy wanted; the save chain is searched
    // before the checkpoint chain. After a false, *copy may hold the last copy looked at and must
    // not be used.
    if (!is_version_tag(value)) return newest_copy(shown_chain(record), copy);
    for (std::uint32_t chain : {record.save_chain, record.checkpoint_chain}) {
        CopyChain walk(chain);
        while (walk.next(copy))
            if (copy->modified == value) return true;
    }
    return false;
}

// Returns the row of the set's volume, adding it at first sight, so rows stand in the order the
// walk needs them. If sets 5 and 9 both lie on volume A, they share one row. A set that cannot be
// read is remembered as -1 and not read again.
int volume_for_set(std::int16_t set)
{
    Building& b = *building;
    const auto known = b.volume_of_set.find(set);
    if (known != b.volume_of_set.end()) return known->second;
    int index = -1;
    FileSetRecord record;
    if (read_file_set(set, &record)) {
        const std::string name(record.volume, strnlen(record.volume, sizeof record.volume));
        // The size is taken before the push, so it is the index the new row will get.
        const auto [at, added] = b.volume_index.try_emplace(name, static_cast<int>(b.out->volumes.size()));
        if (added) b.out->volumes.push_back(PreflightVolume{name, 0, 0});
        index = at->second;
    }
    b.volume_of_set.emplace(set, index);
    return index;
}

// Returns 0 on each path, so one entry without a copy doesn't end the walk; such entries are
// counted instead.
int note_entry(const char* path, const char*, std::int32_t value)
{
    Building& b = *building;
    char dir[dir_path_max + 1], name[tag_name_size];
    if (!split_tagged_path(path, dir, name)) return 0;
    // dir starts out empty, so without dir_known a first entry whose directory is empty would pass
    // for already looked up.
    if (!b.dir_known || b.dir != dir) {
        b.dir = dir;
        b.dir_known = true;
        // 0 marks a directory the catalog does not know; its files then count as without a copy.
        if (!find_dir_entry(dir, &b.dir_number)) b.dir_number = 0;
        if (b.look_on_disk) list_directory(dir, &b.on_disk);
    }
    FileRecord record;
    CopyRecord copy;
    if (b.dir_number == 0 || !read_file_record(b.dir_number, name, &record) ||
        !copy_to_restore(record, value, &copy)) {
        ++b.out->without_copy;
        return 0;
    }
    const int volume = volume_for_set(copy.file_set);
    if (volume < 0) {
        ++b.out->without_copy;
        return 0;
    }
    b.out->volumes[volume].files += 1;
    b.out->volumes[volume].bytes += copy.size;
    // A migrated file's phantom is what the restore is to replace.
    if (!b.look_on_disk || value == tag_value_migrated) return 0;
    // The map is keyed by the bare name, as the directory has already been matched above.
    const auto disk = b.on_disk.find(name);
    if (disk != b.on_disk.end())
        b.out->overwritten.push_back(PreflightFile{path, disk->second.size,
                                                   static_cast<std::int32_t>(packed_to_time(disk->second.packed())),
                                                   copy.size, copy.modified});
    return 0;
}

}  // namespace

Preflight build_preflight(bool allow_migrated, bool allow_deleted, bool look_on_disk)
{
    Preflight result;
    Building b;
    b.out = &result;
    b.look_on_disk = look_on_disk;
    building = &b;
    set_walk_allowance(allow_migrated, allow_deleted);
    {
        // The block keeps the catalog read open for the walk and no longer.
        CatalogRead read({file_dir_names, file_copies, file_file_records, file_file_sets, file_history_index});
        tag_walk(note_entry, "");
    }
    // The state is a local of this function, so the pointer must not outlive it.
    building = nullptr;
    return result;
}
