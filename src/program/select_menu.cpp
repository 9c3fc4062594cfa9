// The Select menu's dispatcher: the tagging commands and the tag lists.
#include "browser/browser.h"
#include "platform/wfc/wfc.h"
#include "program/main_loop.h"
#include "reports/history.h"
#include "rules_editor/rules_editor.h"
#include "shell/program_state.h"
#include "shell/messages.h"
#include "shell/screen_layout.h"
#include "tagging/tag_lists.h"
#include "tagging/tag_set.h"
#include "tagging/tagging.h"

namespace {

void file_item()
{
    if (rules_mode()) {
        // The row must be judged before rules mode is left, while the default rules still fill the
        // top rows. With 3 of them, rows 0 to 2 are rules and row 3 is not.
        const int row = cursor_row();
        const bool rule_row = row >= 0 && row < default_rule_rows();
        leave_rules_mode();
        // A default rule's row names no file to tag.
        if (rule_row) return;
    }
    const int line = current_tag_line();
    const int row = cursor_row();
    if (row < 0 || line < 0) return;
    if (file_row(row)[row_tag_col] == '+')
        untag_row(line, row);
    else
        tag_row(line, row);
}

void directory_item()
{
    close_history_window();
    cl_wn(file_window());
    list_wait(1);
    const int line = current_tag_line();
    // One item works both ways: a nonzero result from tag_directory means untagging follows.
    if (line >= 0 && tag_directory(line)) untag_directory(line);
    list_files();
    list_wait(0);
}

void sub_tree_item()
{
    const int line = current_tag_line();
    if (line >= 0 && walk_subtree(line, tag_directory)) walk_subtree(line, untag_directory);
    list_files();
}

void eligible_item()
{
    const int line = current_tag_line();
    // Must be read before the walk, which can add tags itself. If nothing was tagged before, a
    // nonzero walk only posts 939; otherwise the eligible files are untagged and 938 is posted.
    const bool tagged_before = tag_totals().count > 0;
    if (line >= 0 && walk_subtree(line, tag_eligible)) {
        if (tagged_before) {
            walk_subtree(line, untag_eligible);
            post_message(938);
        } else {
            post_message(939);
        }
    }
    list_files();
}

}  // namespace

// Items 5, 7 and 8 only open a prompt; prompt_done completes it on Enter. Item 0 does nothing.
void select_menu(int item)
{
    switch (item) {
    case 1: file_item(); break;
    case 2: directory_item(); break;
    case 3: sub_tree_item(); break;
    case 4: eligible_item(); break;
    case 5: open_new_drive_prompt(); break;
    case 6: print_tags(); break;
    case 7: open_read_tags_prompt(); break;
    case 8: open_write_tags_prompt(); break;
    case 9: clear_tags(); break;
    default: break;
    }
}
