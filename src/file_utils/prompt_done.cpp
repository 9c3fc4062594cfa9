// Enter on a status-window prompt: the completion of its kind, and the two
// filter prompts of the file list that complete here.
#include <cstring>

#include "browser/browser.h"
#include "file_utils/edit_record.h"
#include "file_utils/line_editor.h"
#include "platform/keyboard/keys.h"
#include "platform/wfc/wfc.h"
#include "shell/date_range.h"
#include "shell/screen_layout.h"

namespace {

// Shows the prompt text at the start of the status line and offers `initial`.
void open_filter_prompt(int kind, const char* prompt, const char* initial)
{
    EditRecord* r = status_editor();
    set_active_editor(r);
    set_prompt_kind(r, kind);
    Window* w = status_window();
    cl_wn(w);
    v_st(prompt, w);
    edit_start(r, initial, w);
}

}  // namespace

void open_date_filter() { open_filter_prompt(prompt_date_range, " DATE RANGE: ", default_range_text()); }
void open_starname_filter() { open_filter_prompt(prompt_starname, "  STARNAME ", "*.*"); }

int prompt_done(int key)
{
    EditRecord* r = active_editor();
    if (key != K_ENTER || !r) return 0;
    char line[edit_text_size];
    line_join(r, line, sizeof line);
    switch (r->kind) {
    case prompt_date_range:
        // A range that does not parse keeps the prompt, text and all.
        if (date_range_set(line) != 0) {
            bell();
            return 1;
        }
        break;
    case prompt_starname:
        // The filter is a pattern of names in the listed directory. A drive
        // or a path in it would make the listing search another directory,
        // show its files as this one's and register its sub-directories
        // under this one: refused like a wrong range.
        if (std::strpbrk(line, ":\\/") != nullptr) {
            bell();
            return 1;
        }
        set_starname_filter(line);
        break;
    case prompt_copy: case prompt_new_drive: case prompt_move:
    case prompt_read_tags: case prompt_write_tags: case prompt_retrieve:
        // Their completions come with copy and move, the tag lists, New
        // Drive and Retrieve.
        bell();
        return 1;
    default:
        return 0;
    }
    update_filter_on();
    list_files();
    end_editor();
    return 1;
}
