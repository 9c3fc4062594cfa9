// Directory: the files of one directory tagged (those on disk, then those the
// Archive History alone holds) or untagged again.
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_set>

#include "browser/browser.h"
#include "catalog/catalog.h"
#include "catalog/catalog_files.h"
#include "catalog/catalog_write.h"
#include "catalog/dir_numbers.h"
#include "catalog/file_copies.h"
#include "platform/dos/critical.h"
#include "platform/dos/find.h"
#include "platform/netware/file_ops.h"
#include "rules/starname.h"
#include "shell/date_range.h"
#include "shell/messages.h"
#include "tagging/tag_dirs.h"
#include "tagging/tag_set.h"
#include "tagging/tagging.h"

namespace {

constexpr int disk_attributes = DA_READONLY | DA_HIDDEN | DA_SYSTEM;

bool passes_name(const char* name) { return starname_match(starname_filter(), name) == 0; }

// Every name found on disk that is not a phantom, the date filter not yet
// applied: the catalog pass must not tag any of them again as a file the
// archive alone holds.
using DiskNames = std::unordered_set<std::string>;

// The disk pass in the line's directory; true when a file was newly tagged.
bool disk_pass(int line, const char* path, DiskNames* seen)
{
    if (critical_error_flag() != 0) return false;
    InDirectory here(path);
    if (!here.entered()) return false;
    bool tagged = false;
    std::uint8_t record[FIND_RECORD_SIZE];
    for (int result = find_first(starname_filter(), disk_attributes, record); result == 0;
         result = find_next(record)) {
        if (critical_error_flag() != 0) {
            set_critical_error_flag(0);
            char where[144];
            post_message(934, {current_dir(where, sizeof where) ? where : path});
            return tagged;
        }
        FindEntry entry;
        decode_find_record(record, &entry);
        if (is_phantom(entry.size, entry.packed())) continue;
        seen->insert(entry.name);
        if (filter_on() && !date_in_range(entry.packed())) continue;
        if (TagEntry* tag = add_tag(line, entry.name)) {
            count_tag(tag, static_cast<std::int64_t>(entry.size), TagShare::none);
            tagged = true;
        }
    }
    if (critical_error_flag() != 0) {
        set_critical_error_flag(0);
        post_message(934, {path});
    }
    return tagged;
}

// The files the archive alone holds; true when one was newly tagged.
bool catalog_pass(int line, std::uint16_t dir, const DiskNames& seen)
{
    bool tagged = false;
    const CatalogRead read({key_file, file_file_records, file_copies});
    for_each_file_record(dir, [&](const char* name, const FileRecord& record) {
        if (!passes_name(name) || seen.count(name) != 0) return;
        if (filter_on() && !time_in_range(shown_time(record))) return;
        CopyRecord copy;
        if (!newest_copy(shown_chain(record), &copy)) return;
        TagEntry* tag = add_tag(line, name);
        if (tag == nullptr) return;
        const bool migrated = file_state_value(record) == file_state_migrated;
        tag->value = migrated ? tag_value_migrated : tag_value_deleted;
        count_tag(tag, copy.size, migrated ? TagShare::migrated : TagShare::deleted);
        tagged = true;
    });
    return tagged;
}

bool untag_passes(const TagEntry& tag)
{
    return passes_name(tag.name) && (!filter_on() || !is_version_tag(tag.value) || time_in_range(tag.value));
}

}  // namespace

bool tag_directory(int line)
{
    char path[dir_path_max + 1];
    if (!tag_line_path(line, path)) return true;
    DiskNames seen;
    bool tagged = disk_pass(line, path, &seen);
    std::uint16_t dir = 0;
    if (archive_drive() != 0 && find_dir_entry(path, &dir)) tagged = catalog_pass(line, dir, seen) || tagged;
    show_totals();
    redraw_tree_line(line);
    return !tagged;
}

void untag_directory(int line)
{
    char path[dir_path_max + 1];
    if (!tag_line_path(line, path)) return;
    // Files on disk: untagged unless the tag names another version than the
    // one on disk.
    for (TagEntry* tag = first_tag(line); tag;) {
        TagEntry* following = tag->next;
        FileInfo info;
        if (untag_passes(*tag) && file_info(file_path(path, tag->name).c_str(), &info) == 0 &&
            (!is_version_tag(tag->value) || within_version(tag->value, info.modify_time)))
            remove_tag(line, tag);
        tag = following;
    }
    // What is left: files the archive holds, and versions of files on disk.
    std::uint16_t dir = 0;
    if (archive_drive() != 0 && find_dir_entry(path, &dir)) {
        for (TagEntry* tag = first_tag(line); tag;) {
            TagEntry* following = tag->next;
            FileRecord record;
            if (untag_passes(*tag) && read_file_record(dir, tag->name, &record) && copy_named_by(record, tag->value, nullptr))
                remove_tag(line, tag);
            tag = following;
        }
    }
    show_totals();
    redraw_tree_line(line);
}
