// What the lower subsystems reach of the ones above them, installed at
// start-up: the browser's tag marks, file history and tagging keys, the
// file history's tagging of a version, and the forms of the Utility menu.
#include "archive_ops/archive_ops.h"
#include "browser/browser.h"
#include "program/main_loop.h"
#include "reports/history.h"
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

}  // namespace

void install_subsystem_hooks()
{
    BrowserHooks hooks;
    hooks.mark_tagged_rows = mark_tagged_rows;
    hooks.close_history = close_history_window;
    hooks.file_tag_key = file_tag_key;
    hooks.tree_plus = tree_tag_plus;
    hooks.tree_minus = tree_tag_minus;
    install_browser_hooks(hooks);
    install_history_tagging(tag_history_row, untag_history_row);
    // Utility items 2 and 3: the configuration form and the protected drives.
    install_configuration_forms(nullptr, nullptr);
}
