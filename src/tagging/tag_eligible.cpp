// Eligible: the files of a directory that the archive rules make candidates
// for migration, tagged or untagged again.
#include <ctime>

#include "browser/browser.h"
#include "catalog/catalog.h"
#include "catalog/dir_numbers.h"
#include "catalog/file_copies.h"
#include "rules/due.h"
#include "rules/migration.h"
#include "rules/rule_lookup.h"
#include "rules/starname.h"
#include "shell/date_range.h"
#include "tagging/tag_dirs.h"
#include "tagging/tag_set.h"
#include "tagging/tagging.h"

namespace {

// The bytes the file would free by migrating, 0 when it is no candidate.
std::uint64_t eligible_bytes(const char* dir_path, const char* name, const FileRecord& record)
{
    return eligible_verdict(dir_path, name, record).bytes;
}

// The directory's number and path with its rules loaded; false when the
// Archive History holds nothing of it.
bool load_directory(int line, char* path, std::uint16_t* dir)
{
    // The tests run in this order because find_dir_entry needs the path tag_line_path fills in. On
    // false, neither the time nor the rules have been set, so the callers judge no file.
    if (archive_drive() == 0 || !tag_line_path(line, path) || !find_dir_entry(path, dir)) return false;
    // One time is set for the whole pass, so files early and late in the directory are judged
    // against the same moment.
    set_migration_now(static_cast<std::int32_t>(std::time(nullptr)));
    rule_context(path);
    return true;
}

}  // namespace

// Tests run from name filter to date filter to archive rules, and reason names the first that
// stopped the file. The rules of dir_path must be loaded beforehand, as load_directory does for
// the two commands below.
EligibleVerdict eligible_verdict(const char* dir_path, const char* name, const FileRecord& record)
{
    EligibleVerdict v;
    if (starname_match(starname_filter(), name) != 0) {
        v.reason = EligibleReason::name_filtered;
        return v;
    }
    // The date filter looks at the last save alone; a later checkpoint does not bring a file into
    // the range.
    if (filter_on() && !time_in_range(record.last_save)) {
        v.reason = EligibleReason::date_filtered;
        return v;
    }
    const MigrationDueVerdict due =
        migration_due_verdict(name, file_path(dir_path, name).c_str(), record, config_record().save_copies);
    switch (due.reason) {
    case MigrationDueReason::due: v.reason = EligibleReason::eligible; break;
    case MigrationDueReason::excluded: v.reason = EligibleReason::excluded; break;
    case MigrationDueReason::migrated: v.reason = EligibleReason::migrated; break;
    case MigrationDueReason::too_few_saves: v.reason = EligibleReason::too_few_saves; break;
    case MigrationDueReason::rule: v.reason = EligibleReason::migration; break;
    }
    v.migration = due.migration;
    v.bytes = due.bytes;
    return v;
}

// True means nothing was newly tagged, which includes a directory that load_directory turned down.
bool tag_eligible(int line)
{
    char path[dir_path_max + 1];
    std::uint16_t dir = 0;
    bool tagged = false;
    if (load_directory(line, path, &dir)) {
        for_each_file_record(dir, [&](const char* name, const FileRecord& record) {
            const std::uint64_t bytes = eligible_bytes(path, name, record);
            // Zero bytes stands for "no candidate", whatever the reason in the verdict.
            if (bytes == 0) return;
            if (TagEntry* tag = add_tag(line, name)) {
                tag->value = tag_value_eligible;
                count_tag(tag, static_cast<std::int64_t>(bytes), TagShare::none);
                tagged = true;
            }
        });
    }
    show_totals();
    redraw_tree_line(line);
    return !tagged;
}

// Eligibility is worked out afresh with the filters now in force, and the tag's own value is not
// looked at. A tag set by another command therefore goes too when its file is eligible.
void untag_eligible(int line)
{
    char path[dir_path_max + 1];
    std::uint16_t dir = 0;
    if (load_directory(line, path, &dir)) {
        for (TagEntry* tag = first_tag(line); tag;) {
            // The next entry is fetched first, because tag may not be used once remove_tag has had
            // it.
            TagEntry* following = tag->next;
            FileRecord record;
            if (read_file_record(dir, tag->name, &record) && eligible_bytes(path, tag->name, record) != 0)
                remove_tag(line, tag);
            tag = following;
        }
    }
    show_totals();
    redraw_tree_line(line);
}
