// Choosing the files of a run: those the command file names, or those the
// archive rules make due.
#include "engines/file_choice/file_choice.h"

#include <cstring>
#include <iterator>
#include <unordered_set>

#include "catalog/catalog.h"
#include "catalog/catalog_write.h"
#include "catalog/dir_numbers.h"
#include "catalog/file_copies.h"
#include "engines/common/error_log.h"
#include "platform/dos/dos_time.h"
#include "platform/dos/find.h"
#include "rules/due.h"
#include "rules/rule_lookup.h"

namespace {

constexpr std::uint8_t search_all = DA_HIDDEN | DA_SYSTEM | DA_DIRECTORY;

std::string drive_path(char drive, const std::string& path) { return std::string(1, drive) + ":" + path; }

// False when either step fails: a directory without a number in the catalog can have no file
// record to read.
bool file_record_of(const std::string& dir, const std::string& name, FileRecord* out) {
    std::uint16_t number = 0;
    return find_dir_entry(dir.c_str(), &number) && read_file_record(number, name.c_str(), out);
}

// Export has no case of its own and falls to the default, so the rule's save value governs it too.
std::int32_t rule_value(const RuleRecord& rule, TapeAction action) {
    switch (action) {
    case TapeAction::checkpoint: return rule.checkpoint;
    case TapeAction::migrate: return rule.migrate;
    default: return rule.save;
    }
}

DueFile due_file(const DosStat& st) {
    DueFile f;
    f.modified = static_cast<std::int32_t>(st.mtime);
    f.size = st.size;
    f.phantom = is_phantom(st.size, st.packed);
    f.regular = (st.mode & DOS_S_IFREG) != 0;
    return f;
}

// record is null for a file the catalog does not know. Checkpoint and save pass the null on to
// their own tests, but migration needs a record, and a phantom is never due for it.
bool is_due(TapeAction action, const Candidate& c, const FileRecord* record) {
    const DueFile f = due_file(c.stat);
    switch (action) {
    case TapeAction::checkpoint: return checkpoint_due(c.name.c_str(), record, f);
    case TapeAction::migrate:
        return record && !f.phantom && migration_due(c.name.c_str(), path_in_dir(c.dir, c.name).c_str(), *record) > 0;
    default: return save_due(c.name.c_str(), record, f);
    }
}

// The files of one directory, then its subdirectories, each judged for every
// action: (*out)[i] takes those due for actions[i]. A file's status is the one
// its directory search found.
void walk(char drive, const std::string& dir, const std::vector<TapeAction>& actions,
          std::vector<std::vector<Candidate>>* out) {
    // Subdirectories are kept until this directory's search is over. A nested walk calls
    // rule_context for its own directory, and files still to come here would then be judged under
    // the wrong one.
    std::vector<std::string> subdirs;
    const bool catalogs = is_catalog_directory(drive, dir.c_str());
    rule_context(dir.c_str());
    // The directory's number, looked up once for all its files.
    std::uint16_t number = 0;
    const bool dir_known = find_dir_entry(dir.c_str(), &number);
    std::uint8_t entry[FIND_RECORD_SIZE];
    const std::string pattern = drive_path(drive, path_in_dir(dir, "*.*"));
    for (int r = find_first(pattern.c_str(), search_all, entry); r == 0; r = find_next(entry)) {
        FindEntry e;
        decode_find_record(entry, &e);
        // Passes over the "." and ".." entries; without this the walk would go down into the same
        // directory again without end.
        if (e.name[0] == '.') continue;
        if (e.attributes & DA_DIRECTORY) {
            subdirs.push_back(path_in_dir(dir, e.name));
            continue;
        }
        // Only the files of a catalog directory are left out; its subdirectories were collected
        // above and are still walked.
        if (catalogs) continue;
        Candidate c;
        c.dir = dir;
        c.name = e.name;
        c.dos_path = drive_path(drive, path_in_dir(dir, e.name));
        dos_stat_of_entry(e, &c.stat);
        FileRecord record;
        // number means something only if the directory was found, so dir_known is tested before
        // the record is read.
        const bool known = dir_known && read_file_record(number, c.name.c_str(), &record);
        for (std::size_t i = 0; i < actions.size(); ++i)
            if (is_due(actions[i], c, known ? &record : nullptr)) (*out)[i].push_back(c);
    }
    for (const std::string& sub : subdirs) walk(drive, sub, actions, out);
}

}  // namespace

const char* tape_action_name(TapeAction action) {
    switch (action) {
    case TapeAction::checkpoint: return "Checkpoint";
    case TapeAction::save: return "Save";
    case TapeAction::migrate: return "Migrate";
    case TapeAction::export_copy: return "Export";
    }
    return "";
}

// The root already ends in its backslash and gets no second one: "\" and "A.TXT" give "\A.TXT",
// while "\DOS" and "A.TXT" give "\DOS\A.TXT".
std::string path_in_dir(const std::string& dir, const std::string& name) {
    return dir == "\\" || dir.empty() ? "\\" + name : dir + "\\" + name;
}

// If the error log cannot be written, that is noted as well, and the failure itself is still shown
// after it.
void log_failure(Progress& progress, const std::string& text) {
    std::string error;
    if (append_error_log(text, &error) != 0) progress.note(error, true);
    progress.note(text, true);
}

// Takes each named file through a chain of tests and appends those that pass to out. A refusal is
// logged with its reason and counted in skipped, and the next entry is tried, so one bad name does
// not stop the rest.
void tagged_files(char drive, const std::vector<CommandEntry>& entries, TapeAction action,
                  std::vector<Candidate>* out, int* skipped, Progress& progress) {
    std::string loaded;
    std::unordered_set<std::string> seen;
    for (const CommandEntry& entry : entries) {
        // "\DOS\EDIT.COM" is cut at 4 into "\DOS" and "EDIT.COM". For "\CONFIG.SYS" the cut is at
        // 0 and the directory would come out empty, so the root is put in its place.
        const std::size_t cut = entry.path.rfind('\\');
        Candidate c;
        c.dir = cut == 0 ? "\\" : entry.path.substr(0, cut);
        c.name = entry.path.substr(cut + 1);
        c.dos_path = drive_path(drive, entry.path);
        auto refuse = [&](const char* why) {
            log_failure(progress, std::string(tape_action_name(action)) + " " + c.dos_path + ": " + why);
            ++*skipped;
        };
        if (c.name.empty()) {
            refuse("not a file name");
            continue;
        }
        // A file named twice is taken once, and the repeat is neither logged nor counted as
        // skipped. The path goes into the set before the later tests, so a refused file is not
        // reported again either.
        if (!seen.insert(c.dos_path).second) continue;
        if (is_catalog_directory(drive, c.dir.c_str())) {
            refuse("a file of the catalog directory, which changes while the engines run");
            continue;
        }
        if (dos_stat(c.dos_path.c_str(), &c.stat) != 0) {
            refuse("the file is gone");
            continue;
        }
        if (!(c.stat.mode & DOS_S_IFREG)) {
            refuse("not a file");
            continue;
        }
        if (is_phantom(c.stat.size, c.stat.packed)) {
            refuse("a phantom: the file's data is only on tape");
            continue;
        }
        FileRecord record;
        // The catalog is asked as well as the file's status: a file recorded as migrated is
        // refused even when it did not look like a phantom above.
        if (file_record_of(c.dir, c.name, &record) && file_state_value(record) == file_state_migrated) {
            refuse("migrated: the file's data is only on tape");
            continue;
        }
        // find_rule is given only the file's name, so the context must be that of its directory.
        // It is loaded again only when the directory differs from the last one, which makes
        // entries grouped by directory cheaper.
        if (loaded != c.dir) {
            rule_context(c.dir.c_str());
            loaded = c.dir;
        }
        const RuleRecord* rule = find_rule(c.name.c_str());
        // A file that no rule matches is allowed; only a rule that is found can refuse it.
        if (rule && !copy_allowed(rule_value(*rule, action))) {
            refuse("its archive rule says Never");
            continue;
        }
        out->push_back(std::move(c));
    }
}

// Appends to what out already holds, whereas the form for several actions replaces the contents of
// its out.
void due_files(char drive, TapeAction action, std::vector<Candidate>* out) {
    std::vector<std::vector<Candidate>> files(1);
    due_files(drive, {action}, &files);
    out->insert(out->end(), std::make_move_iterator(files[0].begin()), std::make_move_iterator(files[0].end()));
}

void due_files(char drive, const std::vector<TapeAction>& actions, std::vector<std::vector<Candidate>>* out) {
    // The walk indexes these lists by the action's place, so there must be one for each action
    // before it starts. An action with nothing due keeps an empty list.
    out->assign(actions.size(), {});
    // One pass of reads: the Archive History is locked for reading once for
    // the walk, not at each of the 19 or so kit calls per file.
    CatalogRead pass({file_dir_names, file_rules, file_copies, file_file_records, file_file_sets, file_history_index,
                      file_workstation, file_workstation_index});
    walk(drive, "\\", actions, out);
}
