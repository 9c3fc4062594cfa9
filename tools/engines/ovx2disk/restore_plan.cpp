/*
 * Works out which archive copy to read for each file wanted. A request, from a command file or
 * from a walk over the file records, becomes an item with a list of copies of one version, or a
 * refusal with its reason. pick_volumes then settles which copy each item uses, and
 * volumes_in_order and items_on_volume read that choice to give the reading order, so they belong
 * after it. An item enters the plan here only with at least one candidate, which the later
 * indexing by chosen relies on.
 */
#include "engines/ovx2disk/restore_plan.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <strings.h>

#include "catalog/catalog.h"
#include "catalog/catalog_files.h"
#include "catalog/catalog_write.h"
#include "catalog/dir_numbers.h"
#include "catalog/file_copies.h"
#include "catalog/journal_records.h"
#include "catalog/name_field.h"
#include "catalog/volume_records.h"
#include "engines/ovx2disk/dos_case.h"
#include "platform/isam/isam.h"
#include "platform/le.h"

namespace {

struct Listed {
    CopyRecord copy;
    bool save;
};

void walk_chain(std::uint32_t head, bool save, std::vector<Listed>* out)
{
    CopyChain chain(head);
    CopyRecord copy;
    while (chain.next(&copy)) out->push_back({copy, save});
}

// The copies of both chains, newest first: by modified time, a save before a
// checkpoint of the same time, and within a chain in chain order.
std::vector<Listed> merged_copies(const FileRecord& record)
{
    std::vector<Listed> saves, checkpoints, merged;
    walk_chain(record.save_chain, true, &saves);
    walk_chain(record.checkpoint_chain, false, &checkpoints);
    std::size_t s = 0, c = 0;
    while (s < saves.size() || c < checkpoints.size()) {
        // This is a two-way merge, so each chain must already run newest first. Saves of times 30
        // and 10 with checkpoints of 30 and 20 give save 30, checkpoint 30, checkpoint 20, save
        // 10. An exhausted checkpoint list is tested first, which keeps checkpoints[c] in range.
        const bool take_save = c == checkpoints.size() ||
                               (s < saves.size() && saves[s].copy.modified >= checkpoints[c].copy.modified);
        merged.push_back(take_save ? saves[s++] : checkpoints[c++]);
    }
    return merged;
}

// The volume of a file set: its name and number; false when either record is
// missing (the reason in *why).
bool volume_of_set(std::int16_t set, RestoreCandidate* out, std::string* why)
{
    FileSetRecord record;
    if (!read_file_set(set, &record)) {
        *why = "has its copy in file set " + std::to_string(set) + ", which the Archive History no longer holds";
        return false;
    }
    VolumeRecord volume;
    if (!read_volume_named(record.volume, &volume)) {
        *why = std::string("has its copy on volume ") + record.volume + ", which the Workstation Catalog does not know";
        return false;
    }
    out->volume = from_name_field(volume.name);
    out->volume_number = volume.number;
    return true;
}

// Fills the volumes of the candidates; those whose file set or volume is
// gone are dropped. False when none is left (*why says why).
bool find_volumes(std::vector<RestoreCandidate>* candidates, std::string* why)
{
    // A later failure overwrites an earlier reason, so when nothing is left *why tells of the last
    // copy tried; when something is left, plan_file ignores it.
    std::vector<RestoreCandidate> kept;
    for (RestoreCandidate& candidate : *candidates)
        if (volume_of_set(candidate.copy.file_set, &candidate, why)) kept.push_back(candidate);
    *candidates = std::move(kept);
    return !candidates->empty();
}

std::string file_path(const char* dir, const char* name)
{
    std::string path(dir);
    // The root already ends in a backslash: "\" and "A.TXT" give "\A.TXT" without doubling it.
    if (path.empty() || path.back() != '\\') path += '\\';
    return path + name;
}

// Splits "\DATA\A.TXT" into "\DATA" and "A.TXT" ("\A.TXT": "\" and "A.TXT").
bool split_path(const std::string& path, std::string* dir, std::string* name)
{
    const std::size_t slash = path.rfind('\\');
    if (slash == std::string::npos || slash + 1 == path.size()) return false;
    *dir = slash == 0 ? std::string("\\") : path.substr(0, slash);
    *name = path.substr(slash + 1);
    return true;
}

// The item of one file: false with a refusal when the archive has no copy
// that answers the request.
bool plan_file(const std::string& path, std::uint16_t dir, const std::string& name, const FileRecord& record,
               const CommandEntry* entry, RestorePlan* out)
{
    const int line = entry ? entry->line : 0;
    RestoreItem item;
    item.path = path;
    item.dir = dir;
    item.name = name;
    item.record = record;
    item.line = line;
    item.candidates = choose_copies(record, entry && entry->has_stamp ? entry : nullptr);
    if (item.candidates.empty()) {
        // The version wording is for files that have copies, none of them fitting the stamp; a
        // record with both chains empty gets the general one.
        const bool any = record.save_chain != 0 || record.checkpoint_chain != 0;
        out->refused.push_back({path,
                                any && entry && entry->has_stamp
                                    ? "has no copy of the version " + command_stamp(entry->stamp)
                                    : std::string("has no copy in the archive"),
                                line});
        return false;
    }
    std::string why;
    if (!find_volumes(&item.candidates, &why)) {
        out->refused.push_back({path, why, line});
        return false;
    }
    out->items.push_back(std::move(item));
    return true;
}

}  // namespace

// Finds the newest copy that fits and returns it with the later copies of the same modified time,
// so that one volume can stand in for another. With times 50, 40, 40, 30 and a stamp that fits 40,
// both 40s come back in merged order; without a stamp, only the 50. The result is empty when
// nothing fits.
std::vector<RestoreCandidate> choose_copies(const FileRecord& record, const CommandEntry* stamp)
{
    const std::vector<Listed> copies = merged_copies(record);
    std::vector<RestoreCandidate> out;
    std::size_t first = copies.size();
    for (std::size_t i = 0; i < copies.size() && first == copies.size(); ++i)
        if (!stamp || stamp->stamp_matches(copies[i].copy.modified)) first = i;
    if (first == copies.size()) return out;
    // The stamp only finds the version; from here the exact modified time decides, so a copy of
    // another time that also fits the stamp stays out.
    const std::int32_t version = copies[first].copy.modified;
    for (std::size_t i = first; i < copies.size(); ++i)
        if (copies[i].copy.modified == version) {
            RestoreCandidate candidate;
            candidate.copy = copies[i].copy;
            candidate.save = copies[i].save;
            out.push_back(candidate);
        }
    return out;
}

void plan_listed_files(const std::vector<CommandEntry>& entries, RestorePlan* out)
{
    CatalogRead pass({file_dir_names, file_copies, file_file_records, file_file_sets, file_history_index,
                      file_workstation, file_workstation_index});
    std::set<std::string> seen;
    for (const CommandEntry& entry : entries) {
        // The first line for a path wins, whatever its case; a repeat is dropped with neither an
        // item nor a refusal, even if it carries another stamp.
        if (!seen.insert(upper_text(entry.path)).second) continue;
        std::string dir, name;
        std::uint16_t number = 0;
        if (!split_path(entry.path, &dir, &name)) {
            out->refused.push_back({entry.path, "is not a file's path", entry.line});
            continue;
        }
        // Paths are kept as DOS gave them; a path typed in another case
        // finds its directory in upper case.
        if (!find_dir_entry(dir.c_str(), &number) && !find_dir_entry(upper_text(dir).c_str(), &number)) {
            out->refused.push_back({entry.path, "is not in the archive", entry.line});
            continue;
        }
        FileRecord record;
        if (!read_file_record(number, name.c_str(), &record) &&
            !read_file_record(number, upper_text(name).c_str(), &record)) {
            out->refused.push_back({entry.path, "is not in the archive", entry.line});
            continue;
        }
        // The path is rebuilt from the catalog's directory name, or the typed one if there is
        // none, and the file name goes in upper case however the line was typed.
        plan_file(file_path(dir_path(number) ? dir_path(number) : dir.c_str(), upper_text(name).c_str()), number,
                  upper_text(name), record, &entry, out);
    }
}

void plan_whole_drive(RestorePlan* out)
{
    CatalogRead pass({file_dir_names, file_copies, file_file_records, file_file_sets, file_history_index,
                      file_workstation, file_workstation_index});
    // The file records first, in key order: the reads below search other keys.
    struct Found {
        std::uint16_t dir;
        std::string name;
        FileRecord record;
    };
    std::vector<Found> found;
    std::uint8_t key[key_file_size];
    for (IsamPos pos = isam_first_key(key_file, key); pos != 0; pos = isam_next_key(key_file, key)) {
        std::uint8_t bytes[file_record_size];
        check_isam(isam_read_record(file_file_records, pos, bytes));
        Found f;
        // The key holds the directory number in its first two bytes and the name field after them.
        f.dir = get_u16(key);
        f.name = from_name_field(key + 2);
        decode_file_record(bytes, &f.record);
        // Records with both chains empty are passed over silently here, whereas a listed file in
        // that state is refused with a reason.
        if (f.record.save_chain != 0 || f.record.checkpoint_chain != 0) found.push_back(std::move(f));
    }
    check_isam(isam_error());
    for (const Found& f : found) {
        const char* dir = dir_path(f.dir);
        if (!dir) {
            out->refused.push_back({f.name, "is in a directory the Archive History no longer names", 0});
            continue;
        }
        plan_file(file_path(dir, f.name.c_str()), f.dir, f.name, f.record, nullptr, out);
    }
}

// Sets chosen to the first candidate whose volume is available and returns how many items moved
// off their first one. Within a call the callback is asked once per volume name and its answer
// reused. When no volume of an item is available, chosen stays 0 and the item is not counted.
int pick_volumes(RestorePlan* plan, bool (*is_available)(const std::string& volume, void* context), void* context)
{
    std::map<std::string, bool> known;
    int moved = 0;
    for (RestoreItem& item : plan->items) {
        item.chosen = 0;
        for (std::size_t i = 0; i < item.candidates.size(); ++i) {
            const std::string& volume = item.candidates[i].volume;
            auto it = known.find(volume);
            if (it == known.end()) it = known.emplace(volume, is_available(volume, context)).first;
            if (it->second) {
                item.chosen = i;
                if (i != 0) ++moved;
                break;
            }
        }
    }
    return moved;
}

std::vector<std::string> volumes_in_order(const RestorePlan& plan)
{
    // The set orders by volume number, then name, and drops repeats: choices on volumes 3, 1 and 3
    // give 1, then 3.
    std::set<std::pair<std::int16_t, std::string>> volumes;
    for (const RestoreItem& item : plan.items) {
        const RestoreCandidate& c = item.candidates[item.chosen];
        volumes.insert({c.volume_number, c.volume});
    }
    std::vector<std::string> out;
    for (const auto& v : volumes) out.push_back(v.second);
    return out;
}

// The pointers lead into plan->items, so that vector must not grow or be reordered while they are
// in use. They come ordered by file set number, then by path without regard to case.
std::vector<RestoreItem*> items_on_volume(RestorePlan* plan, const std::string& volume)
{
    std::vector<RestoreItem*> out;
    for (RestoreItem& item : plan->items)
        if (item.candidates[item.chosen].volume == volume) out.push_back(&item);
    std::stable_sort(out.begin(), out.end(), [](const RestoreItem* a, const RestoreItem* b) {
        const int sa = a->candidates[a->chosen].copy.file_set, sb = b->candidates[b->chosen].copy.file_set;
        if (sa != sb) return sa < sb;
        return strcasecmp(a->path.c_str(), b->path.c_str()) < 0;
    });
    return out;
}
