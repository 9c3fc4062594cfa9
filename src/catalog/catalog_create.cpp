// A new Archive History on the current drive, with its default rules.
#include <cstring>

#include "catalog/catalog_keys.h"
#include "catalog/catalog_state.h"
#include "catalog/catalog_write.h"
#include "catalog/dir_numbers.h"
#include "catalog/name_field.h"
#include "catalog/rule_record.h"
#include "catalog/rule_write.h"
#include "catalog/unrecorded_dirs.h"
#include "platform/dos/dos_file.h"
#include "platform/isam/isam.h"

namespace {

// Handed to the kit for the data files and the index alike, so they share one growth setting.
constexpr int growth_step = 1048;

struct HistoryFile {
    int number;
    const char* name;
    int length;  // record length, or key length of the index
    int mode;
};

// The Archive History's files, in the order they are made.
const HistoryFile history_files[] = {
    {file_dir_names, name_dir_names, dir_name_fixed_size, ISAM_PERMANENT | ISAM_VARIABLE},
    {file_rules, name_rules, rule_record_size, ISAM_PERMANENT},
    {file_file_records, name_file_records, file_record_size, ISAM_PERMANENT},
    {file_copies, name_copies, copy_record_size, ISAM_PERMANENT},
    {file_file_sets, name_file_sets, file_set_record_size, ISAM_PERMANENT},
    {file_history_index, name_history_index, key_dir_size, ISAM_PERMANENT},
};

// A member is one key inside the index file. Its key number is the index's file number, 17, plus
// the member number, so member 1 is key 18.
struct HistoryMember {
    int member;
    int length;
    int duplicates;
};

const HistoryMember history_members[] = {
    {1, key_dir_child_size, 0},  // 18
    {2, key_rule_size, 1},       // 19
    {3, key_file_size, 0},       // 20
    {4, key_file_set_size, 0},   // 21
};
constexpr int history_member_slots = 9;

struct DefaultRule {
    const char* dir;
    const char* starname;
    std::int32_t checkpoint, save, migrate;
};

// Rule intervals are counted in seconds: 42 * days is 3,628,800, which fits the 32-bit rule
// fields.
constexpr std::int32_t days = 86400;

const DefaultRule every_drive_rules[] = {
    {"\\", "*.*", rule_on_change, 42 * days, 84 * days},
    {"\\OVX", "*.RVK", rule_always, rule_on_demand, rule_never},
    {"\\OVX", "TMP*", rule_never, rule_never, rule_never},
    {"\\OVX", "COMMANDS", rule_never, rule_never, rule_never},
};

// Several patterns here can match one file: NET$B1.SYS fits "NET$B*.SYS", "NET$*" and "*.*" in
// \SYSTEM. The weights stored with these rules are 8, 4 and 0.
const DefaultRule server_drive_rules[] = {
    {"\\", "DIRSTAMP.SYS", rule_never, rule_never, rule_never},
    {"\\SYSTEM", "*.*", rule_on_change, 7 * days, rule_on_demand},
    {"\\SYSTEM", "Q$*", rule_never, rule_never, rule_never},
    {"\\SYSTEM", "NET$*", rule_never, rule_never, rule_never},
    {"\\SYSTEM", "NET$B*.SYS", rule_always, rule_on_demand, rule_never},
    {"\\PUBLIC", "*.*", rule_on_change, 7 * days, rule_on_demand},
    {"\\LOGIN", "*.*", rule_on_change, 42 * days, rule_on_demand},
    {"\\MAIL", "*.*", rule_on_change, 42 * days, rule_on_demand},
};

int create_file(const HistoryFile& f) {
    const char* dos = history_path(f.name);
    // A file left from an incomplete history is deleted first. This is acceptable only because
    // create_history gets here solely when no Archive History was found.
    dos_unlink(dos);
    std::string host = catalog_host_path(dos);
    bool index = f.number == file_history_index;
    // The kit has not been called yet, so isam_error would not describe this failure; the code is
    // picked by hand.
    if (host.empty()) return index ? ISAM_CANNOT_CREATE_INDEX : ISAM_CANNOT_CREATE_DATA;
    if (index)
        isam_create_index(f.number, host.c_str(), f.length, 0, 0, history_member_slots, growth_step, f.mode);
    else
        isam_create_data(f.number, host.c_str(), f.length, growth_step, f.mode);
    return isam_error();
}

// Counts in made the files finished so far, always a leading run of history_files. If the third
// file fails, made is 2 and the caller deletes the first two. The index is counted before its
// members are added, so a failing member gets it deleted as well.
int create_history_files(int* made) {
    for (const HistoryFile& f : history_files) {
        if (int code = create_file(f)) return code;
        ++*made;
        if (f.number != file_history_index) continue;
        for (const HistoryMember& m : history_members)
            if (isam_create_member(file_history_index, m.length, 0, m.duplicates, m.member) != 0)
                return isam_error();
    }
    return 0;
}

// A creation that failed half-way leaves no files behind: "\OVX\AVPA.RVK"
// without the rest would make the drive's Archive History look damaged.
void remove_history_files(int made) {
    // The files must be closed before they are deleted.
    close_history();
    for (int i = 0; i < made; ++i) dos_unlink(history_path(history_files[i].name));
}

template <std::size_t N>
bool add_default_rules(const DefaultRule (&rules)[N]) {
    // Stops at the first failure. Each rule is a catalog write of its own, so earlier rules are
    // already stored; the caller therefore discards the whole history.
    for (const DefaultRule& r : rules)
        if (!add_default_rule(r.dir, r.starname, r.checkpoint, r.save, r.migrate)) return false;
    return true;
}

}  // namespace

int create_history() {
    close_history();
    // An existing history is left open and counts as success. Only 805, no history, leads on to
    // creation; any other failure returns 1, so files that merely cannot be opened are not
    // overwritten.
    int r = open_history(0);
    if (r == 0) return 0;
    if (r != 805) return 1;
    // Fails when the directory already exists, so the result decides nothing.
    dos_mkdir("\\OVX");
    int made = 0;
    if (int code = create_history_files(&made)) {
        remove_history_files(made);
        return code;
    }
    if (!add_default_rules(every_drive_rules)) {
        remove_history_files(made);
        return ISAM_WRITE_ERROR;
    }
    // A drive that had a record before keeps it; its new history still
    // learns the root name that ties it to that record.
    find_drive_record();
    if (register_drive_root()) {
        reopen_catalog_file(file_dir_names);
        reopen_catalog_file(file_history_index);
    }
    if (catalog_state().server_drive && !add_default_rules(server_drive_rules)) {
        remove_history_files(made);
        return ISAM_WRITE_ERROR;
    }
    // Closing and opening again makes the result depend on the new history opening in the ordinary
    // way.
    close_history();
    return open_history(0) == 0 ? 0 : 1;
}

bool add_default_rule(const char* dir, const char* starname, std::int32_t checkpoint, std::int32_t save,
                      std::int32_t migrate) {
    // Three files take part because dir_number may have to add the directory, with its name and
    // key, before the rule is stored.
    CatalogWrite write({file_dir_names, file_rules, file_history_index});
    if (!write.ready()) return false;
    RuleRecord rule;
    std::uint16_t number = 0;
    rule.dir = dir_number(dir);
    // A directory that could not be recorded takes no rule.
    if (find_unrecorded_dir(dir, &number)) return false;
    to_name_field(starname, rule.starname);
    rule.specificity = static_cast<std::int16_t>(starname_specificity(starname));
    rule.checkpoint = checkpoint;
    rule.save = save;
    rule.migrate = migrate;
    if (!store_rule_record(rule, 0, false)) return false;
    return write.finish();
}

// Adds a weight for the name, at most 8, and one for the extension, at most 3. A part without
// wildcards gets its full weight whatever its length, a star cuts it to the literal characters
// before it, and each question mark outside a star's reach takes one off. "A?C.TXT" gives 7 + 3 =
// 10, "NET$B*.SYS" 5 + 3 = 8.
int starname_specificity(const char* starname) {
    int fixed = 8, count = 0, front = 0;
    for (const char* p = starname; *p; ++p) {
        if (*p == '*') {
            // Replaces the weight, so question marks before the star no longer matter: "A?*" gives
            // 1.
            fixed = count;
        } else if (*p == '.') {
            front = fixed;
            count = 0;
            fixed = 3;
        } else if (*p == '?') {
            --fixed;
        } else {
            ++count;
        }
    }
    // Without a dot front is still 0, so "TMP*" weighs just 3.
    return front + fixed;
}
