// The cursor of the file list: its mark, the drawing of one row and the
// moves of the browser keys while the file list has the cursor.
#include <cstdio>
#include <cstring>

#include "browser/browser.h"
#include "browser/file_list_internal.h"
#include "platform/keyboard/keys.h"
#include "platform/wfc/wfc.h"
#include "shell/attributes.h"
#include "shell/draw.h"
#include "shell/names.h"
#include "shell/program_state.h"
#include "shell/screen_layout.h"

namespace {

// Keeps the cursor of the file list and draws its rows. The cursor mark is part of the stored row
// text, and draw_file_row picks the colours from it, so moving the cursor means rewriting two
// rows. A key in file_key therefore clears the old mark, changes the cursor and the top row, and
// then either marks the new row or redraws the window through redisplay. The plain name under the
// cursor is kept beside it for highlighted_name.
int cursor = -1;
char highlighted[padded_name_size + 1];

constexpr char disk_mark = '\x10';
constexpr char archive_mark = '\x11';

MenuField* field() { return file_window()->field; }

// The low bound is tested first. For an empty list (high is -1) a value of -1 gives 0 and a value
// of 0 gives -1; cursor_row answers -1 for both.
int clamp(int value, int low, int high) { return value < low ? low : (value > high ? high : value); }

// The cursor row's mark with or without the cursor on it.
void set_cursor_mark(bool on)
{
    const char* row = file_row(cursor);
    if (row == nullptr) return;
    char text[file_row_size];
    std::snprintf(text, sizeof text, "%s", row);
    const bool archive = is_archive_row(text);
    // An archive-only row gets its "<" back when the cursor leaves, not a blank.
    text[row_cursor_col] = on ? (archive ? archive_mark : disk_mark) : (archive ? '<' : ' ');
    mf_rwrpl(text, cursor, field());
    // Drawn from the stored row after the replacement, because the colour follows the new mark.
    draw_file_row(mf_rwp(cursor, field()), cursor - first_visible_row());
}

void set_first_visible(int row) { field()->top = row < 0 ? 0 : row; }

void redisplay()
{
    Window* w = file_window();
    const int count = file_row_count();
    // Page Up and Page Down move the cursor 18 rows unchecked and rely on this. With 40 rows, Page
    // Down from row 30 gives 48, held here to 39.
    cursor = clamp(cursor, 0, count - 1);
    cl_wn(w);
    v_mf(w);
    csr_hide();
    for (int r = 0; r < file_window_rows && first_visible_row() + r < count; ++r)
        draw_file_row(file_row(first_visible_row() + r), r);
    mark_file_cursor();
}

}  // namespace

int cursor_row() { return file_row_count() > 0 ? cursor : -1; }
int first_visible_row() { return field() ? field()->top : 0; }
const char* highlighted_name() { return highlighted; }
void forget_highlighted_name() { highlighted[0] = '\0'; }

void set_cursor(int row, int first_visible)
{
    cursor = row;
    set_first_visible(first_visible);
}

// Sets colours and rewrites only the tag and cursor columns; the rest of the row's text must
// already be on the screen, from v_mf or show_file_row. The attribute runs overlap, so their order
// counts: the whole row first, then a rule of its own, then the selected rule column on top.
void draw_file_row(const char* row, int screen_row)
{
    if (row == nullptr || screen_row < 0 || screen_row >= file_window_rows) return;
    Window* w = file_window();
    const char mark = row[row_cursor_col];
    int attr = (mark == disk_mark || mark == archive_mark) ? ATTR_CURSOR_LINE : ATTR_BACKGROUND;
    if (is_archive_row(row)) attr += ATTR_ARCHIVE_ONLY_STEP;
    set_attr_run(screen_row, 0, wn_text_cols(w), attr, w);
    mv_csr(screen_row, row_tag_col, w);
    write_char_in_attr(row[row_tag_col] == '+' ? ATTR_MARK : attr, row[row_tag_col], w);
    write_char_in_attr(attr, mark, w);
    if (!rules_mode()) return;
    // A row whose file (or default rule) has a rule of its own stands out;
    // the cursor row shows the selected rule column.
    const int length = static_cast<int>(std::strlen(row));
    // An archive row of 45 characters ends before column 46, hence the length test before the mark
    // is read.
    if (length > row_rule_mark_col && row[row_rule_mark_col] != ' ')
        set_attr_run(screen_row, row_name_col, wn_text_cols(w) - row_name_col, ATTR_OWN_RULE, w);
    if (mark == disk_mark || mark == archive_mark)
        set_attr_run(screen_row, rule_column_first + rule_column_width * rule_column(), rule_column_width,
                     ATTR_SELECTED, w);
}

void show_file_row(int row)
{
    const int screen_row = row - first_visible_row();
    const char* text = file_row(row);
    if (text == nullptr || screen_row < 0 || screen_row >= file_window_rows) return;
    char padded[file_row_size];
    // Padded to the full 47 columns so that a shorter row wipes out what a longer one left behind.
    std::snprintf(padded, sizeof padded, "%-*s", disk_row_length, text);
    v_plst(screen_row, 0, padded, file_window());
    draw_file_row(text, screen_row);
}

void mark_file_cursor()
{
    if (file_row_count() == 0) {
        highlighted[0] = '\0';
        if (filter_on())
            v_plst(0, 5, "[ No Files Match Current Filter ]", file_window());
        else
            v_plst(0, 9, "[ No Files in Directory ]", file_window());
        // An empty list cannot hold the cursor, so the tree takes the focus. Its mark waits while
        // the tree is stale, as the lines are about to be rebuilt.
        set_tree_focus(1);
        if (!results_window()->shown && !tree_stale()) mark_tree_cursor();
        return;
    }
    const char* row = file_row(cursor);
    if (row == nullptr) return;
    plain_name(row + row_name_col, highlighted);
    // With the focus in the tree the name is still remembered, but the row is drawn without the
    // mark.
    set_cursor_mark(!tree_focus());
}

void unmark_file_cursor()
{
    if (cursor_row() >= 0) set_cursor_mark(false);
}

void show_file_rows_from(int first)
{
    const int count = file_row_count();
    // The highest top row that still fills the window: 40 rows give 22, and 18 or fewer give 0.
    const int last_top = count - file_window_rows < 0 ? 0 : count - file_window_rows;
    set_first_visible(clamp(first, 0, last_top));
    redisplay();
}

void replace_file_row(int row, const char* text)
{
    if (row >= 0 && row < file_row_count()) mf_rwrpl(text, row, field());
}

void file_key(int key)
{
    if (browser_hooks().close_history) browser_hooks().close_history();
    const int count = file_row_count();
    const int last_top = count - file_window_rows < 0 ? 0 : count - file_window_rows;
    switch (key) {
    case K_PGDN:
        // The mark must go before the cursor changes, since unmark_file_cursor works on the
        // current cursor row; otherwise the old row would keep its mark. The other moves do the
        // same.
        unmark_file_cursor();
        cursor += file_window_rows;
        set_first_visible(clamp(first_visible_row() + file_window_rows, 0, last_top));
        redisplay();
        return;
    case K_DOWN:
        unmark_file_cursor();
        cursor = clamp(cursor + 1, 0, count - 1);
        // Scrolls only when the cursor passes the last visible row: with top 0, moving from row 17
        // to 18 makes the top 1.
        if (cursor < first_visible_row() + file_window_rows) {
            mark_file_cursor();
            return;
        }
        set_first_visible(clamp(first_visible_row() + 1, 0, last_top));
        redisplay();
        return;
    case K_END:
        unmark_file_cursor();
        cursor = count - 1;
        if (first_visible_row() < last_top) set_first_visible(last_top);
        redisplay();
        return;
    case K_PGUP:
        unmark_file_cursor();
        cursor -= file_window_rows;
        set_first_visible(first_visible_row() < file_window_rows + 1 ? 0 : first_visible_row() - file_window_rows);
        redisplay();
        return;
    case K_UP:
        unmark_file_cursor();
        cursor = clamp(cursor - 1, 0, count - 1);
        if (cursor < first_visible_row()) {
            set_first_visible(cursor);
            redisplay();
            return;
        }
        mark_file_cursor();
        return;
    case K_HOME:
        unmark_file_cursor();
        cursor = 0;
        set_first_visible(0);
        redisplay();
        return;
    case ' ': case '+': case '-': case '/': case '\\':
    case K_GREY_PLUS: case K_GREY_MINUS: case K_SHIFT_GREY_PLUS: case K_SHIFT_GREY_MINUS:
        if (browser_hooks().file_tag_key) {
            browser_hooks().file_tag_key(key);
            return;
        }
        bell();
        return;
    default:
        bell();
        return;
    }
}
