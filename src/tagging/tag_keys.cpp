// The tagging keys of the tree and the file list.
#include "browser/browser.h"
#include "platform/keyboard/keys.h"
#include "platform/wfc/wfc.h"
#include "shell/screen_layout.h"
#include "tagging/tagging.h"

namespace {

void directory_toggle(int line)
{
    // A true result means nothing was newly tagged, and only then are the tags taken off. With 3
    // of 5 files tagged, the first press tags the other 2 and the next one untags all 5.
    if (tag_directory(line)) untag_directory(line);
}

void subtree_toggle(int line)
{
    // The untagging walk runs only when the tagging walk returns true.
    if (walk_subtree(line, tag_directory)) walk_subtree(line, untag_directory);
}

// The file window cleared under its please-wait text.
void file_list_waits()
{
    cl_wn(file_window());
    list_wait(1);
}

}  // namespace

void tree_tag_plus(int key, int line)
{
    switch (key) {
    case ' ': case '+': case K_GREY_PLUS: case K_SHIFT_GREY_PLUS:
        unmark_file_cursor();
        file_list_waits();
        directory_toggle(line);
        return;
    case '/':
        unmark_file_cursor();
        subtree_toggle(line);
        return;
    default:
        bell();
        return;
    }
}

void tree_tag_minus(int key, int line)
{
    switch (key) {
    case '-': case K_GREY_MINUS: case K_SHIFT_GREY_MINUS:
        unmark_file_cursor();
        file_list_waits();
        untag_directory(line);
        return;
    // Unlike '/', this never tags: it takes tags off the whole subtree, however few there are.
    case '\\':
        unmark_file_cursor();
        walk_subtree(line, untag_directory);
        return;
    default:
        bell();
        return;
    }
}

void file_tag_key(int key)
{
    // Both can be negative, which means there is no directory or row to act on.
    const int line = current_tag_line();
    const int row = cursor_row();
    switch (key) {
    case ' ': case '+': case K_GREY_PLUS:
        if (row < 0 || line < 0) return;
        // The '+' shown in the row is what decides between tagging and untagging.
        if (file_row(row)[row_tag_col] == '+')
            untag_row(line, row);
        else
            tag_row(line, row);
        return;
    case '-': case K_GREY_MINUS:
        if (row >= 0 && line >= 0 && file_row(row)[row_tag_col] == '+') untag_row(line, row);
        return;
    case '/': case '\\':
        unmark_file_cursor();
        if (line >= 0) {
            if (key == '/')
                subtree_toggle(line);
            else
                walk_subtree(line, untag_directory);
        }
        // Listed again even when line is negative; the rows must be rebuilt before the cursor is
        // marked on them.
        list_files();
        mark_file_cursor();
        return;
    // In the file list the shifted keys take the whole directory, as the unshifted ones act on one
    // row. The wait text has replaced the rows, so the list has to be drawn again in every case.
    case K_SHIFT_GREY_PLUS: case K_SHIFT_GREY_MINUS:
        unmark_file_cursor();
        file_list_waits();
        if (line >= 0) {
            if (key == K_SHIFT_GREY_PLUS)
                directory_toggle(line);
            else
                untag_directory(line);
        }
        list_files();
        mark_file_cursor();
        return;
    default:
        bell();
        return;
    }
}
