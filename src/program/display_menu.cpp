// The Display menu's dispatcher and the entry into rules mode.
#include "browser/browser.h"
#include "platform/wfc/wfc.h"
#include "program/main_loop.h"
#include "reports/free_space.h"
#include "reports/history.h"
#include "reports/reports.h"
#include "rules_editor/rules_editor.h"
#include "shell/attributes.h"
#include "shell/draw.h"
#include "shell/menus.h"
#include "shell/program_state.h"
#include "shell/screen_layout.h"

namespace {

// A full-screen view of the report viewer, then the file list again.
void report(char view)
{
    report_viewer(view);
    list_files();
}

}  // namespace

// run_menu passes on results 0 to 9 only. Items 1 to 9 have a case each, so from there just 0
// reaches the default, which does nothing and rings no bell.
void display_dispatch(int item)
{
    switch (item) {
    case 1:
        if (set_wn(drive_space_window()))
            show_free_space();
        else
            bell();
        break;
    case 2: report('s'); break;
    case 3: report('l'); break;
    case 5: report('f'); break;
    case 4:
        if (history_shown())
            close_history_window();
        else
            show_history();
        break;
    case 7: open_starname_filter(); break;
    case 8: open_date_filter(); break;
    case 9: next_sort_key(); break;
    case 6:
        // enter_rules_mode sets the mode and may change the sort key but does not list the files
        // itself, so each caller lists them after it, as rules_mode_key does.
        enter_rules_mode();
        list_files();
        break;
    default: break;
    }
}

void enter_rules_mode()
{
    set_rules_mode(1);
    Window* status = status_window();
    v_plst(0, 0, rules_status_text(), status);
    Window* bar = menu_bar_window();
    mv_csr(0, 0, bar);
    v_st("   Tab to select.     Enter to edit.     F1 for help.       Esc to return.     ", bar);
    set_attr_run(0, 0, 80, ATTR_STATUS, bar);
    set_rule_column(0);
    // Rules mode starts with the focus on the file list. The steps are those of to_file_list, and
    // are skipped when the file list has the focus already.
    if (tree_focus()) {
        set_tree_focus(0);
        unmark_tree_cursor();
        mark_file_cursor();
    }
    // The rule columns take the place of the dates.
    if (sort_key() == SortKey::date) set_sort_key(SortKey::base_name);
}
