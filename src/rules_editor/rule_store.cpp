// Writing and deleting rule records under the workstation lock.
#include <cstdio>
#include <cstring>

#include "browser/browser.h"
#include "catalog/catalog.h"
#include "catalog/catalog_files.h"
#include "catalog/catalog_keys.h"
#include "catalog/catalog_write.h"
#include "catalog/dir_numbers.h"
#include "catalog/name_field.h"
#include "catalog/rule_write.h"
#include "catalog/unrecorded_dirs.h"
#include "platform/isam/isam.h"
#include "platform/wfc/wfc.h"
#include "rules_editor/rules_editor_internal.h"
#include "shell/messages.h"
#include "shell/program_state.h"

namespace {

// The files an edit touched, opened again so that what was written is on
// disk for the engines; then the lock goes and the list shows the change.
void edit_done(std::initializer_list<int> files)
{
    for (int file : files) reopen_catalog_file(file);
    release_rules_lock();
    list_files();
    rewrite_status_line();
}

// Writes the rule at its position, or as a new record whose key is added
// once the record is written.
bool write_rule(RuleRecord rule, std::uint32_t position, bool own_key)
{
    CatalogWrite write({file_dir_names, file_rules, file_history_index});
    if (!write.ready()) return false;
    if (position == 0 && !current_dir_number(&rule.dir)) return false;
    if (!store_rule_record(rule, position, own_key)) return false;
    return write.finish();
}

// Deletes the key the rule was found under, and the record once the key is
// gone; false (nothing changed) when the key is not there.
bool remove_rule(const RowRule& r)
{
    CatalogWrite write({file_rules, file_history_index});
    if (!write.ready()) return false;
    std::uint8_t key[key_rule_size];
    rule_key(r.rule, r.keyed_by_name, key);
    const int result = isam_delete_key(key_rule, key, r.position);
    if (result != 0) {
        if (result != ISAM_KEY_MISSING) check_isam(result);
        return false;
    }
    check_isam(isam_free_record(file_rules, r.position));
    return write.finish();
}

// Where an inherited rule comes from: "\PUBLIC\*.*".
void rule_place(const RuleRecord& rule, char* out, int size)
{
    char starname[name_field_size + 1];
    from_name_field(rule.starname, starname);
    const char* dir = dir_path(rule.dir);
    if (dir == nullptr) dir = "?";
    std::snprintf(out, static_cast<std::size_t>(size), "%s%s%s", dir, std::strcmp(dir, "\\") == 0 ? "" : "\\",
                  starname);
}

}  // namespace

bool current_dir_number(std::uint16_t* number)
{
    const char* path = current_path();
    *number = dir_number(path);
    std::uint16_t unrecorded = 0;
    return !find_unrecorded_dir(path, &unrecorded);
}

bool store_rule(const RuleRecord& rule, std::uint32_t position, bool own_key)
{
    const bool stored = write_rule(rule, position, own_key);
    edit_done({file_history_index, file_rules, file_workstation, file_workstation_index, file_dir_names});
    return stored;
}

void delete_row_rule()
{
    RowRule r;
    const int row = cursor_row();
    if (row < 0 || !row_rule(row, &r) || !r.found) {
        bell();
        edit_done({});
        return;
    }
    if (r.position == 0) {
        char place[dir_path_max + name_field_size + 4];
        rule_place(r.rule, place, sizeof place);
        post_message(902, {place});
        for (int file : {file_history_index, file_rules}) reopen_catalog_file(file);
        release_rules_lock();
        rewrite_status_line();
        redraw_cursor_row();
        return;
    }
    if (!remove_rule(r)) bell();
    edit_done({file_history_index, file_rules});
}
