// New Drive: another drive or directory to browse, only while nothing is
// tagged, since tags name no drive.
#include <cstdio>
#include <cstring>

#include "browser/browser.h"
#include "catalog/catalog.h"
#include "platform/netware/file_ops.h"
#include "platform/wfc/wfc.h"
#include "shell/edit_record.h"
#include "shell/line_editor.h"
#include "shell/messages.h"
#include "shell/program_state.h"
#include "shell/screen_layout.h"
#include "tagging/tag_set.h"
#include "tagging/tagging.h"

namespace {

char previous[144];

bool names_drive(const char* text) { return text[0] != '\0' && text[1] == ':'; }

// Back to the drive and directory browsed before, with its Archive History.
void go_back(const char* back, bool catalogs_moved)
{
    if (catalogs_moved) select_history_drive(back[0], 0);
    change_dir(back);
}

}  // namespace

const char* previous_path() { return previous; }

void open_new_drive_prompt()
{
    open_status_prompt(prompt_new_drive, "  Select drive and path ", previous);
}

void goto_path()
{
    EditRecord* r = active_editor();
    char text[edit_text_size];
    if (r) line_join(r, text, sizeof text); else text[0] = '\0';
    end_editor();
    if (tag_totals().count > 0) {
        post_message(906);
        return;
    }
    remove_created_directories();
    upper_st(text);
    char back[144];
    if (current_dir(back, sizeof back) == nullptr) back[0] = '\0';
    const bool other_drive = names_drive(text) && back[0] != '\0' && text[0] != back[0];
    if (other_drive && select_history_drive(text[0], 0) == 0) {
        // The catalogs stay on the drive browsed until now, and so does DOS.
        change_dir(back);
        return;
    }
    if (text[0] == '\0' || change_dir(text) != 0) {
        post_message(907, {text});
        go_back(back, other_drive);
        return;
    }
    char now[144];
    if (current_dir(now, sizeof now) != nullptr && std::strcmp(now, back) != 0)
        std::snprintf(previous, sizeof previous, "%s", back);
    set_tree_focus(1);
    set_tree_stale(1);
    cl_wn(tree_window());
    list_files();
    redraw_tree_marks();
}
