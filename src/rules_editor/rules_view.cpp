// The rules view of the file list: the rule columns of a file's row and the
// default rules of the directory as rows at the head of the list.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "browser/browser.h"
#include "catalog/catalog.h"
#include "catalog/catalog_files.h"
#include "catalog/catalog_keys.h"
#include "catalog/dir_numbers.h"
#include "catalog/name_field.h"
#include "platform/isam/isam.h"
#include "rules/rule_lookup.h"
#include "rules/rule_values.h"
#include "rules_editor/rules_editor.h"
#include "rules_editor/rules_editor_internal.h"
#include "shell/names.h"
#include "shell/program_state.h"

namespace {

// The starnames of the default-rule rows of the last listing, by row.
std::vector<std::string> head_starnames;

constexpr int rule_prefix_size = 2 + name_field_size;

void write_rule_texts(const RuleRecord& rule, char* row)
{
    rule_value_text(rule.checkpoint, row + rule_column_first);
    rule_value_text(rule.save, row + rule_column_first + rule_column_width);
    rule_value_text(rule.migrate, row + rule_column_first + 2 * rule_column_width);
}

}  // namespace

void rule_columns(const char* name, char* row)
{
    const RuleRecord* rule = find_rule(name);
    const char archive_mark = row[row_archive_col];
    std::memset(row + row_rule_blank_col, ' ', row_rule_blank_end - row_rule_blank_col);
    row[row_rule_mark_col] = ' ';
    if (!rule) return;
    write_rule_texts(*rule, row);
    // The Migrate column's last cell is where an archive-only row keeps its
    // ">"; the texts leave it blank, so the mark stays and the row is still
    // told apart (its attribute, its cursor mark).
    row[row_archive_col] = archive_mark;
    // "F": the rule is this directory's own for the file.
    if (own_rule_position() != 0) row[row_rule_mark_col] = 'F';
}

int list_default_rules(const char* path)
{
    head_starnames.clear();
    std::uint16_t dir = 0;
    if (!find_dir_entry(path, &dir)) return 0;
    std::uint8_t start[key_rule_size];
    std::uint8_t key[key_rule_size];
    rule_search_key(dir, nullptr, 0, start);
    int rows = 0;
    for (IsamPos pos = isam_find_ge(key_rule, start, key); pos != 0 && std::memcmp(key, start, rule_prefix_size) == 0;
         pos = isam_next_key(key_rule, key)) {
        std::uint8_t bytes[rule_record_size];
        check_isam(isam_read_record(file_rules, pos, bytes));
        RuleRecord rule;
        decode_rule_record(bytes, &rule);
        char starname[name_field_size + 1];
        from_name_field(rule.starname, starname);
        char row[rules_row_length + 2];
        std::memset(row, ' ', rules_row_length);
        row[rules_row_length] = '\0';
        padded_name(starname, row + row_name_col);
        write_rule_texts(rule, row);
        row[row_rule_mark_col] = 'D';
        if (!append_file_row(row)) break;
        head_starnames.emplace_back(starname);
        ++rows;
    }
    check_isam(isam_error());
    return rows;
}

const char* default_row_starname(int row)
{
    if (row < 0 || row >= static_cast<int>(head_starnames.size()) || row >= default_rule_rows()) return nullptr;
    return head_starnames[static_cast<std::size_t>(row)].c_str();
}

bool row_rule(int row, RowRule* out)
{
    *out = RowRule{};
    const char* text = file_row(row);
    if (text == nullptr) return false;
    rule_context(current_path());
    if (const char* starname = default_row_starname(row)) {
        out->default_row = true;
        std::snprintf(out->name, sizeof out->name, "%s", starname);
        const int top = rule_context_levels() - 1;
        visit_matching_rules(starname, [&](const RuleMatch& m) {
            if (m.kind != RuleMatchKind::exact_default || m.level != top) return true;
            out->found = true;
            out->rule = *m.rule;
            out->position = m.position;
            return false;
        });
        return true;
    }
    plain_name(text + row_name_col, out->name);
    if (const RuleRecord* rule = find_rule(out->name)) {
        out->found = true;
        out->rule = *rule;
        out->position = own_rule_position();
        out->keyed_by_name = found_rule_keyed_by_name();
    }
    return true;
}
