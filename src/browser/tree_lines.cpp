// The text of a tree line and the marks and attributes of the visible rows.
#include <cstdio>
#include <cstring>

#include "browser/browser.h"
#include "browser/browser_internal.h"
#include "catalog/dir_numbers.h"
#include "catalog/name_field.h"
#include "catalog/unrecorded_dirs.h"
#include "platform/dos/dos_path.h"
#include "platform/keyboard/keys.h"
#include "platform/netware/file_ops.h"
#include "platform/wfc/wfc.h"
#include "shell/attributes.h"
#include "shell/draw.h"
#include "shell/list_window.h"
#include "shell/messages.h"
#include "shell/program_state.h"
#include "shell/screen_layout.h"

namespace {

constexpr int text_cols = 34;
constexpr int tag_col = 1;
constexpr int cursor_col = 2;
constexpr int body_col = 3;
constexpr char cursor_mark = '\x10';
// draw_tree_marks finds where a name starts by the first dash after body_col, so the connectors in
// directory_text must end with this character.
constexpr char connector_dash = '\xC4';


char tag_mark(const DirLine& line) { return line.tags ? '+' : ' '; }

bool is_spacer(int n)
{
    const DirLine* line = dir_line(n);
    return line && line->state == dir_spacer;
}

// The screen (keys_read) in which each line was last found missing on disk.
unsigned long missing_since[tree_max_lines];

bool missing_on_this_screen(int n)
{
    return dir_line(n)->state == dir_history_only && missing_since[n] == keys_read();
}

// Tests line n against the disk when it is first shown, and again on a later
// screen while it is known missing: something may have made it since. On one
// screen a missing directory is looked for once, and what lies below it is
// missing without a look (each look searches the directories above it).
void test_on_disk(int n)
{
    DirLine& line = *dir_line(n);
    if (line.state != dir_untested && line.state != dir_history_only) return;
    if (missing_on_this_screen(n)) return;
    const int parent = parent_line(n);
    if (parent > 0) test_on_disk(parent);
    char path[dir_path_max + 1];
    if (parent > 0 && missing_on_this_screen(parent))
        line.state = dir_history_only;
    else if (line_path(line, path))
        // DOS cannot look at a directory whose path is too long for it: such
        // a line stands as the Archive History has it, a directory of the disk.
        line.state = beyond_dos_path(path) || is_directory(path) ? dir_on_disk : dir_history_only;
    else
        return;
    // Stamps the result with the current screen, so further calls on it return early. A line
    // without a path returns above and keeps its state.
    if (line.state == dir_history_only) missing_since[n] = keys_read();
}

// Appends at *at and moves it on, so successive calls build one line. Text past text_cols is
// dropped, and the buffer needs room for 34 characters and the terminator.
void append(char* buffer, int* at, const char* text)
{
    for (; *text && *at < text_cols; ++text) buffer[(*at)++] = *text;
    buffer[*at] = '\0';
}

const char* spacer_text(const DirLine& line, char* buffer)
{
    int at = 0;
    append(buffer, &at, "   ");
    // One bar more than a directory of the same depth gets, so the last bar stands in the
    // connector's column. At depth 2 the bars are at columns 3 and 5, and a directory there has
    // its connector at column 5.
    for (int level = 1; level <= line.depth; ++level) append(buffer, &at, "\xB3 ");
    return buffer;
}

const char* directory_text(int n, const DirLine& line, char* buffer)
{
    int at = 0;
    const char marks[] = {' ', tag_mark(line), ' ', '\0'};
    append(buffer, &at, marks);
    if (n == 0) {
        append(buffer, &at, "\\");
        return buffer;
    }
    for (int level = 1; level < line.depth; ++level) append(buffer, &at, "\xB3 ");
    // A spacer on the next line means the branch ends here, which takes the corner; otherwise the
    // tee continues it. tree_text builds line n + 1 beforehand for this test.
    append(buffer, &at, is_spacer(n + 1) ? "\xC0\xC4" : "\xC3\xC4");
    char name[name_field_size + 1];
    from_name_field(reinterpret_cast<const unsigned char*>(line.name), name);
    // A created directory keeps its brackets although it is now on disk, because
    // remove_created_directories takes it away again.
    const bool missing = line.state == dir_history_only || line.state == dir_created;
    if (missing) append(buffer, &at, "<");
    append(buffer, &at, name);
    if (missing) append(buffer, &at, ">");
    return buffer;
}

}  // namespace

// The 2 counts the drive letter and colon, which the stored path lacks: a path of 10 characters
// counts as 12.
bool beyond_dos_path(const char* path) { return 2 + std::strlen(path) > static_cast<std::size_t>(DOS_PATH_MAX); }

// Unrecorded directories are looked up before the recorded ones. The caller's buffer must hold
// dir_path_max + 1 bytes, and it is left untouched when false is returned.
bool line_path(const DirLine& line, char* path)
{
    const char* found = unrecorded_dir_path(line.number);
    if (found == nullptr) found = dir_path(line.number);
    if (found == nullptr) return false;
    std::snprintf(path, dir_path_max + 1, "%s", found);
    return true;
}

// Gives the list window the text of line n, building table lines only as they are asked for. Null
// means there is no such line; only the table limit also posts a message.
const char* tree_text(int n, char* buffer)
{
    if (n >= tree_max_lines) {
        post_message(936);
        return nullptr;
    }
    DirLine* line = dir_line(n);
    if (line == nullptr) return nullptr;
    // Built or not tells the end, not the number: 0 is also a directory's.
    if (n > last_tree_line()) tree_line(n);
    if (n > last_tree_line()) return nullptr;
    // Both the connector and the spacer test below look at the next line, so it is built first,
    // except past the table's last slot.
    if (n + 1 > last_tree_line() && n + 1 < tree_max_lines) tree_line(n + 1);
    // A spacer followed by another spacer gives no text.
    if (line->state == dir_spacer) return is_spacer(n + 1) ? nullptr : spacer_text(*line, buffer);
    test_on_disk(n);
    return directory_text(n, *line, buffer);
}

// Colours one visible row from the text in list->line_buf, so the caller must have fetched that
// same row into it first.
void draw_tree_marks(int row)
{
    const ListState* list = tree_list();
    if (list == nullptr || row < 0) return;
    Window* w = tree_window();
    const int rows = wn_text_rows(w);
    if (row > list->last - list->top || row > rows - 1) return;
    const DirLine* line = dir_line(list->top + row);
    if (line == nullptr) return;
    const char* buffer = list->line_buf;
    set_attr_run(row, 0, text_cols, ATTR_BACKGROUND, w);
    mv_csr(row, tag_col, w);
    const char tag = tag_mark(*line);
    write_char_in_attr(tag == '+' ? ATTR_MARK : ATTR_BACKGROUND, tag, w);
    const bool marked = std::strlen(buffer) > cursor_col && buffer[cursor_col] == cursor_mark;
    const int name_attr = marked ? ATTR_CURSOR_LINE : ATTR_BACKGROUND;
    write_char_in_attr(name_attr, marked ? cursor_mark : ' ', w);
    // The root has no connector to search for; its name is the single backslash at body_col.
    if (list->top + row == 0) {
        set_attr_run(row, body_col, 1, name_attr, w);
        return;
    }
    // The first dash belongs to the connector, since only bars and blanks precede it. At depth 1
    // it is at column 4 and the name starts at 5; at depth 2 these are 6 and 7.
    const char* dash = std::strchr(buffer + body_col, connector_dash);
    if (dash == nullptr) return;
    const int name_col = static_cast<int>(dash - buffer) + 1;
    // The step is added to whichever attribute was chosen, so a bracketed name stays distinct
    // under the cursor too.
    const int attr = buffer[name_col] == '<' ? name_attr + ATTR_ARCHIVE_ONLY_STEP : name_attr;
    set_attr_run(row, name_col, text_cols - name_col, attr, w);
}

// Returns 0 for an empty line, and for a spacer while the tree has the focus. Without the focus it
// blanks the mark and still returns 1. The mark reaches the screen only if buffer is the list's
// own line buffer, which draw_tree_marks reads.
int tree_show_cursor(int row, char* buffer, Window*)
{
    if (buffer[0] == '\0') return 0;
    const ListState* list = tree_list();
    if (tree_focus()) {
        if (is_spacer(list->top + row)) return 0;
        buffer[cursor_col] = cursor_mark;
    } else if (std::strlen(buffer) > cursor_col) {
        buffer[cursor_col] = ' ';
    }
    draw_tree_marks(row);
    return 1;
}

void tree_hide_cursor(int row, char* buffer, Window*)
{
    const ListState* list = tree_list();
    if (buffer[0] == '\0' || is_spacer(list->top + row)) return;
    if (std::strlen(buffer) > cursor_col) buffer[cursor_col] = ' ';
    draw_tree_marks(row);
}

void redraw_tree_marks()
{
    ListState* list = tree_list();
    if (list == nullptr || dir_line(0) == nullptr) return;
    const int rows = wn_text_rows(tree_window());
    for (int n = list->top; n < list->top + rows && n <= list->last; ++n) {
        if (list->get_line(n, list->line_buf) == nullptr) break;
        // A fresh fetch has a blank in this column, so the mark must be put back before the row is
        // drawn.
        if (std::strlen(list->line_buf) > cursor_col)
            list->line_buf[cursor_col] = (n == list->cur && tree_focus()) ? cursor_mark : ' ';
        draw_tree_marks(n - list->top);
    }
    // The loop leaves another row's text in the shared buffer, so the cursor line is fetched
    // again.
    list->get_line(list->cur, list->line_buf);
}

void redraw_tree_line(int n)
{
    ListState* list = tree_list();
    if (list == nullptr || dir_line(0) == nullptr) return;
    const int row = n - list->top;
    Window* w = tree_window();
    if (row < 0 || row >= wn_text_rows(w) || n > list->last) return;
    if (list->get_line(n, list->line_buf) != nullptr) {
        if (std::strlen(list->line_buf) > cursor_col)
            list->line_buf[cursor_col] = (n == list->cur && tree_focus()) ? cursor_mark : ' ';
        char text[text_cols + 1];
        // Padding to all 34 columns wipes what a longer earlier text left, such as the closing
        // bracket when "<NAME>" becomes "NAME".
        std::snprintf(text, sizeof text, "%-*s", text_cols, list->line_buf);
        v_plst(row, 0, text, w);
        draw_tree_marks(row);
    }
    list->get_line(list->cur, list->line_buf);
}

namespace {

// The cursor line's text in the line buffer, which other fetches may have
// overwritten since it was drawn.
ListState* fetch_cursor_line()
{
    ListState* list = tree_list();
    if (list == nullptr || dir_line(0) == nullptr) return nullptr;
    // An empty text makes tree_show_cursor and tree_hide_cursor return without drawing.
    if (list->get_line(list->cur, list->line_buf) == nullptr) list->line_buf[0] = '\0';
    return list;
}

}  // namespace

void mark_tree_cursor()
{
    if (ListState* list = fetch_cursor_line()) tree_show_cursor(list->cur - list->top, list->line_buf, tree_window());
}

void unmark_tree_cursor()
{
    if (ListState* list = fetch_cursor_line()) tree_hide_cursor(list->cur - list->top, list->line_buf, tree_window());
}

// Gives 0 before the tree is first read, which is also the root's line number.
int tree_cursor_line()
{
    const ListState* list = tree_list();
    return list ? list->cur : 0;
}
