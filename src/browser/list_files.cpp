// list_files: the file list of the current directory rebuilt from the disk
// and the Archive History, sorted, with the cursor kept on the file it was on.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "browser/browser.h"
#include "browser/browser_internal.h"
#include "browser/file_list_internal.h"
#include "catalog/catalog.h"
#include "catalog/catalog_files.h"
#include "catalog/catalog_keys.h"
#include "catalog/catalog_write.h"
#include "catalog/dir_numbers.h"
#include "catalog/history_records.h"
#include "catalog/name_field.h"
#include "catalog/unrecorded_dirs.h"
#include "platform/dos/critical.h"
#include "platform/dos/find.h"
#include "platform/isam/isam.h"
#include "platform/netware/file_ops.h"
#include "platform/wfc/wfc.h"
#include "rules/rule_lookup.h"
#include "rules/starname.h"
#include "shell/attributes.h"
#include "shell/date_range.h"
#include "shell/draw.h"
#include "shell/messages.h"
#include "shell/names.h"
#include "shell/program_state.h"
#include "shell/screen_layout.h"

namespace {

constexpr int dir_text_size = 144;
char listed_dir[dir_text_size];      // "C:\PATH" of the last listing
char path_now[dir_path_max + 1] = "\\";

Window list_wait_window;

// Files on disk that the date filter left out of this listing: they are still
// on disk, so the history pass must not show them as files only the archive
// holds (nor hand them to the tagging commands as deleted files).
std::vector<std::string> dated_out;

constexpr int search_attributes = DA_READONLY | DA_HIDDEN | DA_SYSTEM | DA_DIRECTORY;

MenuField* field() { return file_window()->field; }

// The row is appended; false when the field refuses it.
bool append_row(const char* row, std::int64_t minute)
{
    const int at = field()->count;
    if (mf_rwrpl(row, -1, field()) != 0 || field()->count != at + 1) return false;
    set_row_time(at, minute);
    return true;
}

std::int64_t minute_of(std::int64_t seconds) { return seconds - ((seconds % 60) + 60) % 60; }

void cannot_access()
{
    set_critical_error_flag(0);
    show_cannot_access(listed_dir);
}

// A sub-directory met on disk joins the Archive History, and so the tree.
void register_subdirectory(const char* name)
{
    char path[dir_path_max + 2];
    const int length = std::snprintf(path, sizeof path, "%s%s%s", path_now,
                                      std::strcmp(path_now, "\\") == 0 ? "" : "\\", name);
    if (length < 0 || length > dir_path_max) return;  // beyond what a directory record holds
    std::uint16_t number = 0;
    if (find_dir_entry(path, &number) || find_unrecorded_dir(path, &number)) return;
    dir_number(path);
    set_tree_stale(1);
}

// Files on disk; false when the list is full.
bool disk_pass()
{
    dated_out.clear();
    if (critical_error_flag() != 0) return true;
    std::uint8_t record[FIND_RECORD_SIZE];
    for (int result = find_first(starname_filter(), search_attributes, record); result == 0;
         result = find_next(record)) {
        if (critical_error_flag() != 0) {
            cannot_access();
            return true;
        }
        FindEntry entry;
        decode_find_record(record, &entry);
        if (entry.attributes & DA_DIRECTORY) {
            if (entry.name[0] != '.') register_subdirectory(entry.name);
            continue;
        }
        if (filter_on() && !date_in_range(entry.packed())) {
            dated_out.emplace_back(entry.name);
            continue;
        }
        const char* row = format_disk_row(record);
        char rules_row[file_row_size];
        if (rules_mode() && browser_hooks().rule_columns) {
            std::snprintf(rules_row, sizeof rules_row, "%-*s", rules_row_length, row);
            browser_hooks().rule_columns(entry.name, rules_row);
            row = rules_row;
        }
        if (!append_row(row, minute_of(packed_to_time(entry.packed()))) || file_row_count() > file_list_max - 1) {
            post_message(935);
            return false;
        }
        note_name(entry.name, file_row_count());
    }
    if (critical_error_flag() != 0) cannot_access();
    return true;
}

bool dated_out_on_disk(const char* name) { return std::binary_search(dated_out.begin(), dated_out.end(), name); }

void read_fixed(int file, IsamPos pos, std::uint8_t* bytes) { check_isam(isam_read_record(file, pos, bytes)); }

bool list_full()
{
    post_message(935);
    return false;
}

// The archive-only row of a file in the rules view: its rule in place of
// the copy's size and time.
bool rules_history_row(const char* name)
{
    char row[file_row_size];
    std::memset(row, ' ', rules_row_length);
    row[rules_row_length] = '\0';
    row[row_cursor_col] = '<';
    padded_name(name, row + row_name_col);
    row[row_archive_col] = '>';
    browser_hooks().rule_columns(name, row);
    if (!append_row(row, 0) || file_row_count() >= file_list_max) return list_full();
    return true;
}

// The archive-only row of one file record; false when the list is full.
bool history_row(const char* name, IsamPos pos)
{
    std::uint8_t bytes[file_record_size];
    read_fixed(file_file_records, pos, bytes);
    FileRecord file;
    decode_file_record(bytes, &file);
    const bool save = file.last_save > file.last_checkpoint;
    const std::int32_t when = save ? file.last_save : file.last_checkpoint;
    const std::uint32_t chain = save ? file.save_chain : file.checkpoint_chain;
    if (filter_on() && !time_in_range(when)) return true;
    if (chain == 0) return true;
    if (rules_mode() && browser_hooks().rule_columns) return rules_history_row(name);
    std::uint8_t copy_bytes[copy_record_size];
    read_fixed(file_copies, chain, copy_bytes);
    CopyRecord copy;
    decode_copy_record(copy_bytes, &copy);
    const char* row = format_archive_row(name, save ? 'S' : 'C', copy.size, copy.modified);
    const std::int64_t minute = is_no_time(copy.modified) ? 0 : minute_of(copy.modified);
    if (!append_row(row, minute) || file_row_count() >= file_list_max) {
        post_message(935);
        return false;
    }
    return true;
}

// Files the Archive History holds in this directory and the disk has not.
void history_pass()
{
    std::uint16_t dir = 0;
    if (!find_dir_entry(path_now, &dir)) return;
    // One pass over the directory's file records and their newest copies,
    // read as one: no write lands in between.
    const CatalogRead read({key_file, file_file_records, file_copies});
    std::sort(dated_out.begin(), dated_out.end());
    std::uint8_t start[key_file_size], key[key_file_size];
    file_key(dir, "", start);
    for (IsamPos pos = isam_find_ge(key_file, start, key); pos != 0 && std::memcmp(key, start, 2) == 0;
         pos = isam_next_key(key_file, key)) {
        if (file_row_count() >= file_list_max) {
            post_message(935);
            return;
        }
        char name[name_field_size + 1];
        from_name_field(key + 2, name);
        if (starname_match(starname_filter(), name) != 0 || note_name(name, 0) != 0 ||
            dated_out_on_disk(name))
            continue;
        if (!history_row(name, pos)) return;
    }
    check_isam(isam_error());
}

void define_list_wait()
{
    if (list_wait_window.shown) unset_wn(&list_wait_window);
    defs_wn(&list_wait_window, 22, 33, 1, 47, BDR_NONE);
    list_wait_window.attr = ATTR_BACKGROUND;
    list_wait_window.margin_left = list_wait_window.margin_right = 0;
    list_wait_window.save_under = true;
}

void write_sort_line_filter()
{
    Window* w = sort_line_window();
    mv_csr(0, 28, w);
    // Blank the whole end text: a single blank would leave the rest of it.
    if (filter_on())
        write_in_attr(ATTR_MARK, range_end_text(), w);
    else
        v_rw(' ', date_text_length, w);
}

void write_file_header()
{
    Window* w = file_header_window();
    cl_wn(w);
    if (rules_mode()) {
        v_plst(0, 14, rules_header, w);
        rule_context(path_now);
        return;
    }
    if (!filter_on()) return;
    char padded[padded_name_size + 1];
    padded_name(starname_filter(), padded);
    padded[padded_name_size] = '\0';
    mv_csr(0, 1, w);
    write_in_attr(ATTR_MARK, padded, w);
    mv_csr(0, 28, w);
    write_in_attr(ATTR_MARK, range_start_text(), w);
}

// A new directory: its labels; the same one: where the cursor was.
bool note_directory(char* remembered, int* screen_row)
{
    char now[dir_text_size];
    if (current_dir(now, sizeof now) == nullptr) now[0] = '\0';
    *screen_row = 0;
    if (std::strcmp(now, listed_dir) != 0) {
        std::snprintf(listed_dir, sizeof listed_dir, "%s", now);
        set_current_path(now[0] && now[1] == ':' ? now + 2 : "\\");
        char drive[3] = {now[0], ':', '\0'};
        v_plst(0, 27, drive, tree_label_window());
        char shown[32];
        shorten_text(path_now, shown, 31);
        char padded[32];
        std::snprintf(padded, sizeof padded, "%-31s", shown);
        v_plst(0, 11, padded, file_label_window());
        forget_highlighted_name();
        return false;
    }
    if (cursor_row() < 0) return false;
    std::memcpy(remembered, file_row(cursor_row()) + row_name_col, padded_name_size);
    *screen_row = cursor_row() - first_visible_row();
    return true;
}

void place_cursor(bool remembered, const char* name, int screen_row)
{
    int row = 0;
    if (remembered) {
        row = -1;
        for (int i = 0; i < file_row_count() && row < 0; ++i)
            if (std::memcmp(file_row(i) + row_name_col, name, padded_name_size) == 0) row = i;
        if (row < 0) row = screen_row = 0;
        if (screen_row > row) screen_row = row;
    }
    set_cursor(row, row < file_window_rows ? 0 : row - screen_row);
}

bool anything_tagged()
{
    for (int n = 0; n <= last_tree_line(); ++n)
        if (dir_line(n)->tags) return true;
    return false;
}

}  // namespace

const char* current_path() { return path_now; }

bool append_file_row(const char* row)
{
    if (file_row_count() >= file_list_max) return false;
    return append_row(row, 0);
}

void show_cannot_access(const char* drive_path)
{
    // What the message line leaves after "   934: cannot access  ".
    constexpr int room = 57;
    char shown[room + 1];
    shorten_text(drive_path, shown, room);
    post_message(934, {shown});
}

void set_current_path(const char* path) { std::snprintf(path_now, sizeof path_now, "%.127s", path); }

void list_wait(int flag)
{
    if (flag) {
        if (!list_wait_window.shown && set_wn(&list_wait_window))
            v_plst(0, 14, "[ Please Wait ]", &list_wait_window);
    } else if (list_wait_window.shown) {
        unset_wn(&list_wait_window);
    }
}

void list_files()
{
    if (browser_hooks().close_history) browser_hooks().close_history();
    if (list_wait_window.shown) unset_wn(&list_wait_window);
    write_sort_line_filter();
    define_list_wait();
    list_wait(1);

    char remembered[padded_name_size];
    int screen_row = 0;
    const bool same = note_directory(remembered, &screen_row);

    cl_wn(file_window());
    mf_clr(field());
    reset_listed_bytes();
    write_file_header();

    open_name_table();
    set_default_rule_rows(0);
    if (rules_mode() && browser_hooks().list_default_rules)
        set_default_rule_rows(browser_hooks().list_default_rules(path_now));
    if (disk_pass()) history_pass();
    close_name_table();
    sort_rows();
    place_cursor(same, remembered, screen_row);
    if (dir_line(0) && browser_hooks().mark_tagged_rows) browser_hooks().mark_tagged_rows();

    Window* w = file_window();
    v_mf(w);
    csr_hide();
    for (int r = 0; r < file_window_rows && first_visible_row() + r < file_row_count(); ++r)
        draw_file_row(file_row(first_visible_row() + r), r);
    mark_file_cursor();
    list_wait(0);

    if (tree_stale() && !anything_tagged()) {
        remove_created_directories();
        read_tree();
        reopen_catalog_file(file_dir_names);
        reopen_catalog_file(file_history_index);
        // The tree may have put DOS elsewhere (past its line limit, or a
        // created directory removed): list where DOS now is.
        char now[dir_text_size];
        if (current_dir(now, sizeof now) && std::strcmp(now, listed_dir) != 0) list_files();
    } else if (tree_focus() && !results_window()->shown) {
        mark_tree_cursor();
    }
}
