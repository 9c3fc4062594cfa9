// Tagging one file of the file list, and the marks of a new listing.
#include <cstdio>
#include <cstring>

#include "browser/browser.h"
#include "platform/dos/dos_time.h"
#include "platform/dos/find.h"
#include "platform/netware/file_ops.h"
#include "reports/history.h"
#include "shell/names.h"
#include "shell/program_state.h"
#include "shell/screen_layout.h"
#include "tagging/tag_dirs.h"
#include "tagging/tag_set.h"
#include "tagging/tagging.h"

namespace {

// Tags or untags the file on one row of the file list, and marks the rows of a new listing.
// tag_row and untag_row edit a copy of the row's text, change the tag set, store the text with
// replace_file_row and end in row_done, which redraws the row, the tree line and the totals. A new
// tag is made by add_tag, then given its value and counted. mark_tagged_rows changes row texts
// only, never the tag set or its totals.
struct RowText {
    char text[file_field_width + 1] = {};
    char name[padded_name_size + 1] = {};
};

bool read_row(int row, RowText* out)
{
    const char* text = file_row(row);
    // The callers index fixed columns, so a row shorter than an archive row is refused here.
    if (text == nullptr || std::strlen(text) < archive_row_length) return false;
    std::snprintf(out->text, sizeof out->text, "%s", text);
    plain_name(out->text + row_name_col, out->name);
    return true;
}

bool shows_phantom(const char* row) { return row[row_size_col] == 'P'; }
bool shows_copy(const char* row) { return row[row_copy_col] != ' '; }

std::int64_t disk_size(const char* name)
{
    FileInfo info;
    // A file that cannot be looked up counts as 0 bytes; its tag still adds one to the file count.
    return file_info(name, &info) == 0 ? static_cast<std::int64_t>(info.size) : 0;
}

void row_done(int line, int row)
{
    show_file_row(row);
    redraw_tree_line(line);
    show_totals();
}

}  // namespace

void tag_row(int line, int row)
{
    RowText r;
    if (!read_row(row, &r)) return;
    r.text[row_tag_col] = '+';
    TagEntry* entry = add_tag(line, r.name);
    // Null also means the name was tagged already: the row gets its plus again, but nothing is
    // counted twice.
    if (entry != nullptr) {
        std::int32_t version = 0;
        std::int64_t bytes = 0;
        // The history cursor is asked first, so a version chosen there wins over what the row
        // itself shows.
        if (history_cursor_copy(&version, &bytes)) {
            entry->value = version;
            count_tag(entry, bytes, TagShare::none);
        } else if (shows_phantom(r.text)) {
            // The row shows the latest archived copy in place of the phantom.
            history_line_for(r.text, 0, &bytes);
            entry->value = tag_value_migrated;
            count_tag(entry, bytes, TagShare::migrated);
        } else if (is_archive_row(r.text)) {
            entry->value = tag_value_deleted;
            count_tag(entry, archived_copy_size(current_path(), r.name, tag_value_deleted), TagShare::deleted);
        } else {
            // The value stays 0, the plain tag that add_tag set.
            count_tag(entry, disk_size(r.name), TagShare::none);
        }
    }
    replace_file_row(row, r.text);
    if (row == cursor_row()) mark_file_cursor();
    row_done(line, row);
}

void untag_row(int line, int row)
{
    RowText r;
    if (!read_row(row, &r)) return;
    r.text[row_tag_col] = ' ';
    if (TagEntry* entry = find_tag(line, r.name)) {
        // The entry remembers the bytes it added, so the totals come out right without looking up
        // the size again.
        remove_tag(line, entry);
        // A row that showed an archived copy shows the disk file again.
        std::uint8_t found[FIND_RECORD_SIZE];
        if (shows_copy(r.text) && find_first(r.name, DA_READONLY | DA_HIDDEN | DA_SYSTEM, found) == 0) {
            const char* disk = format_disk_row(found);
            // Only the columns from row_cursor_col on are taken from the disk row. The zero after
            // them cuts off the rest of the archive text.
            std::memcpy(r.text + row_cursor_col, disk + row_cursor_col, disk_row_length - row_cursor_col);
            r.text[disk_row_length] = '\0';
        }
    }
    replace_file_row(row, r.text);
    if (row == cursor_row()) mark_file_cursor();
    row_done(line, row);
}

void mark_tagged_rows()
{
    const int line = current_tag_line();
    if (line < 0 || first_tag(line) == nullptr) return;
    for (int row = 0; row < file_row_count(); ++row) {
        RowText r;
        if (!read_row(row, &r)) continue;
        const TagEntry* entry = find_tag(line, r.name);
        if (entry == nullptr) continue;
        // No byte count is asked for, because the entry was counted when it was tagged. The plus
        // is set afterwards, since this call works on the same text.
        if (is_version_tag(entry->value) && !rules_mode()) history_line_for(r.text, entry->value, nullptr);
        r.text[row_tag_col] = '+';
        replace_file_row(row, r.text);
    }
}
