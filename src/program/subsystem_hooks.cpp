// What the lower subsystems reach of the ones above them, installed at
// start-up: the browser's tag marks, file history and tagging keys, the
// file history's tagging of a version, and the forms of the Utility menu.
#include "archive_ops/archive_ops.h"
#include "browser/browser.h"
#include "config/config.h"
#include "program/main_loop.h"
#include "program/program.h"
#include "platform/keyboard/keys.h"
#include "platform/wfc/wfc.h"
#include "reports/history.h"
#include "rules_editor/rules_editor.h"
#include "shell/program_state.h"
#include "tagging/tagging.h"

namespace {

void tag_history_row(int row)
{
    const int line = current_tag_line();
    if (line >= 0) tag_row(line, row);
}

void untag_history_row(int row)
{
    const int line = current_tag_line();
    if (line >= 0) untag_row(line, row);
}

// Tagging or untagging a file leaves rules mode first (Space, "+", "-" and
// the grey keys); the file list then shows the file again as it is. A row
// of a default rule names no file: leaving is all that happens.
void file_key_leaving_rules(int key)
{
    const bool single = key == ' ' || key == '+' || key == '-' || key == K_GREY_PLUS || key == K_GREY_MINUS;
    if (single && rules_mode()) {
        const int row = cursor_row();
        const bool rule_row = row >= 0 && row < default_rule_rows();
        leave_rules_mode();
        if (rule_row) {
            bell();
            return;
        }
    }
    file_tag_key(key);
}

// Utility, Configure OVX: the form, with the null area checked as it runs.
void configuration_form()
{
    install_null_area_check(null_area_changed);
    archive_configuration();
}

}  // namespace

void install_subsystem_hooks()
{
    BrowserHooks hooks;
    hooks.mark_tagged_rows = mark_tagged_rows;
    hooks.close_history = close_history_window;
    hooks.file_tag_key = file_key_leaving_rules;
    hooks.list_default_rules = list_default_rules;
    hooks.rule_columns = rule_columns;
    hooks.tree_plus = tree_tag_plus;
    hooks.tree_minus = tree_tag_minus;
    install_browser_hooks(hooks);
    install_history_tagging(tag_history_row, untag_history_row);
    // Utility items 2 and 3: the configuration form and the protected drives.
    install_configuration_forms(configuration_form, protected_volumes);
}
