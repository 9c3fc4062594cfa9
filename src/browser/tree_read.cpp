// Reading the tree: a new directory table, the list window attached to the
// tree window, and the current directory's line on the first row.
#include <cstdio>

#include "browser/browser.h"
#include "browser/browser_internal.h"
#include "catalog/dir_numbers.h"
#include "platform/netware/file_ops.h"
#include "platform/wfc/wfc.h"
#include "shell/attributes.h"
#include "shell/list_window.h"
#include "shell/messages.h"
#include "shell/program_state.h"
#include "shell/screen_layout.h"

namespace {

Window please_wait;
ListState* list = nullptr;


void define_please_wait()
{
    if (please_wait.shown) unset_wn(&please_wait);
    defs_wn(&please_wait, 22, 0, 1, 34, BDR_NONE);
    please_wait.attr = ATTR_BACKGROUND;
    please_wait.margin_left = please_wait.margin_right = 0;
    please_wait.save_under = true;
}

}  // namespace

ListState* tree_list() { return list; }

void tree_busy(int flag)
{
    if (flag) {
        if (!please_wait.shown && set_wn(&please_wait)) v_plst(0, 9, "[ Please Wait ]", &please_wait);
    } else if (please_wait.shown) {
        unset_wn(&please_wait);
    }
}

// The tagging keys of the tree go to the tag set.
void tree_plus(int key, int line, char*)
{
    if (browser_hooks().tree_plus)
        browser_hooks().tree_plus(key, line);
    else
        bell();
}

void tree_minus(int key, int line, char*)
{
    if (browser_hooks().tree_minus)
        browser_hooks().tree_minus(key, line);
    else
        bell();
}

void read_tree()
{
    if (!tree_stale()) return;
    set_tree_stale(0);
    define_please_wait();
    tree_busy(1);
    new_dir_table();
    list = list_setup(tree_window(), tree_busy, tree_text, tree_plus, tree_minus, tree_show_cursor,
                      tree_hide_cursor, 80);
    tree_line(-1);
    const std::uint16_t current = dir_number(current_path());
    int found = -1;
    for (int n = 0; n < tree_max_lines; ++n) {
        const DirLine* line = dir_line(n);
        // A line is there when it was built: 0 is also a directory's number.
        if (n > last_tree_line()) tree_line(n);
        if (n > last_tree_line()) break;
        if (line->state != dir_spacer && line->number == current) {
            found = n;
            break;
        }
    }
    if (found < 0) {
        post_message(936);
        change_dir("\\");
        set_current_path("\\");
        found = 0;
    }
    list->top = list->cur = found;
    list_redraw(tree_window());
    redraw_tree_marks();
}
