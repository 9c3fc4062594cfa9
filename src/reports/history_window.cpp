// The history window: the history list of the highlighted file in a pop-up
// under its row, a cursor over its lines, and the tagging of one version.
#include <cstdio>
#include <cstring>
#include <vector>

#include "browser/browser.h"
#include "platform/keyboard/keys.h"
#include "platform/wfc/wfc.h"
#include "reports/history.h"
#include "shell/attributes.h"
#include "shell/draw.h"
#include "shell/messages.h"
#include "shell/screen_layout.h"

namespace {

// The builder behind history_line, and what it has given so far: the times
// table of the list, with each line's exact size beside its time.
CopyHistory builder;
bool listing_ended = true;
// Entry n belongs to list line n. The "none" line and the "more not shown" line have no entry,
// which is how on_copy tells them from lines with a copy.
std::vector<HistoryGroup> groups;

// Made by show_history and freed by close_history_window; the detail window's field only points at
// it.
MenuField* list = nullptr;
// Both are line numbers of the list, top being the line in the window's first row, so cursor - top
// is the cursor's window row.
int cursor = 0;
int top = 0;

HistoryRowAction tag_action = nullptr;
HistoryRowAction untag_action = nullptr;

constexpr int highlighted_row_limit = 9;
constexpr int detail_rows = 4;
constexpr char marker = '\x10';
constexpr char no_copies[] = "          none";

char line_text[64];

int line_count() { return list ? list->count : 0; }

void put_marker(char mark)
{
    const char text[2] = {mark, '\0'};
    v_plst(cursor - top, 0, text, history_detail_window());
}

void show_list_from_top()
{
    list->top = top;
    v_mf(history_detail_window());
}

// The line n of the list that the cursor is on names a copy.
bool on_copy(int n) { return n >= 0 && n < static_cast<int>(groups.size()); }

// The row's own tag column decides: a tagged row is untagged by any of these keys, plus or minus,
// and only an untagged row goes on to the choice of a version.
void tag_keys(int key)
{
    const int row = cursor_row();
    if (row < 0) return;
    const bool tagged = file_row(row)[row_tag_col] == '+';
    const bool minus = key == '-' || key == K_GREY_MINUS;
    if (tagged) {
        if (untag_action) untag_action(row);
        return;
    }
    if (minus) return;
    if (groups.empty()) {
        post_message(926);
        return;
    }
    if (!on_copy(cursor)) {
        bell();
        return;
    }
    char text[file_field_width + 1];
    std::snprintf(text, sizeof text, "%s", file_row(row));
    // The rewrite reaches column 44, so a shorter row is not rewritten, only tagged.
    if (std::strlen(text) >= archive_row_length) {
        rewrite_row_for_copy(text, groups[static_cast<std::size_t>(cursor)]);
        replace_file_row(row, text);
        show_file_row(row);
    }
    // The action is given only the row number, so the row must show the chosen copy before it is
    // called.
    if (tag_action) tag_action(row);
}

}  // namespace

void install_history_tagging(HistoryRowAction tag, HistoryRowAction untag)
{
    tag_action = tag;
    untag_action = untag;
}

const char* history_line(const char* name, int n)
{
    if (n == 0) {
        groups.clear();
        listing_ended = false;
        if (!start_history(&builder, name)) {
            listing_ended = true;
            return no_copies;
        }
    }
    if (listing_ended) return nullptr;
    HistoryGroup group;
    if (!builder.next(&group)) {
        listing_ended = true;
        return nullptr;
    }
    if (n == history_shown_groups) {
        // The last line of the table: the group itself when it is the last
        // one, else how many are left out.
        HistoryGroup after;
        if (builder.next(&after)) {
            // Two groups are already taken here, this one and the one after. With 103 groups, 99
            // are shown and the count runs from 2 to 4.
            int more = 2;
            while (builder.next(&after)) ++more;
            listing_ended = true;
            std::snprintf(line_text, sizeof line_text, "      ... %i more not shown", more);
            return line_text;
        }
        listing_ended = true;
    }
    groups.push_back(group);
    return history_line_text(group, line_text);
}

bool history_shown() { return history_detail_window()->shown; }

void show_history()
{
    if (history_shown() || file_row_count() == 0 || cursor_row() < 0) return;
    // Leaves room for the pop-up below the row: a cursor 15 rows down is brought to 9, which puts
    // the frame at row 14 and the detail window at 17.
    if (cursor_row() - first_visible_row() > highlighted_row_limit)
        show_file_rows_from(cursor_row() - highlighted_row_limit);
    const int r = cursor_row() - first_visible_row();
    Window* frame = history_window();
    Window* detail = history_detail_window();
    mod_wn(frame, r + 5, frame->col, frame->rows, frame->cols);
    mod_wn(detail, r + 8, detail->col, detail->rows, detail->cols);
    if (!set_wn(frame)) return;
    char name[16];
    std::snprintf(name, sizeof name, "%s", highlighted_name());
    v_printf(frame, "    %-12s      Archive History\n", name);
    write_in_attr(ATTR_HISTORY_HEAD, "  copies  depth    size  create/modify", frame);

    list = mf_def(nullptr, history_max_lines, file_field_width);
    for (int n = 0; list && n < history_max_lines; ++n) {
        const char* line = history_line(name, n);
        if (line == nullptr) break;
        mf_rwrpl(line, -1, list);
    }
    cursor = top = 0;
    detail->field = list;
    set_wn(detail);
    show_list_from_top();
    csr_hide();
    put_marker(marker);
}

void close_history_window()
{
    if (!history_shown() && !history_window()->shown) return;
    if (history_detail_window()->shown) unset_wn(history_detail_window());
    if (history_window()->shown) unset_wn(history_window());
    // Detached before the list is freed, so that the window keeps no pointer to freed memory.
    history_detail_window()->field = nullptr;
    show_file_rows_from(first_visible_row());
    mf_free(list);
    list = nullptr;
    groups.clear();
}

int history_key(int key)
{
    switch (key) {
    case ' ': case '+': case K_GREY_PLUS: case '-': case K_GREY_MINUS:
        tag_keys(key);
        return 1;
    case K_DOWN:
        // Wiped while cursor and top still have their old values, because put_marker works out the
        // row from them.
        put_marker(' ');
        if (++cursor > line_count() - 1) {
            cursor = line_count() - 1;
            bell();
        }
        if (cursor - top > detail_rows - 1) {
            // One line further, but not past the top that puts the last line in the last row: with
            // 10 lines, top stops at 6.
            top = top + 1 < line_count() - detail_rows ? top + 1 : line_count() - detail_rows;
            show_list_from_top();
        }
        put_marker(marker);
        return 1;
    case K_UP:
        put_marker(' ');
        if (--cursor < 0) {
            cursor = 0;
            bell();
        }
        if (cursor < top) {
            top = cursor;
            show_list_from_top();
        }
        put_marker(marker);
        return 1;
    default:
        return 0;
    }
}

bool history_cursor_copy(std::int32_t* time, std::int64_t* size)
{
    // On a line without a copy, time and size are left as they were.
    if (!history_shown() || !on_copy(cursor)) return false;
    *time = groups[static_cast<std::size_t>(cursor)].time;
    *size = groups[static_cast<std::size_t>(cursor)].size;
    return true;
}
