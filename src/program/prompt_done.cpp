// Enter on a status-window prompt: the completion of its kind.
#include <cstring>

#include "archive_ops/archive_ops.h"
#include "browser/browser.h"
#include "file_utils/file_ops.h"
#include "platform/keyboard/keys.h"
#include "platform/wfc/wfc.h"
#include "program/main_loop.h"
#include "shell/date_range.h"
#include "shell/edit_record.h"
#include "shell/line_editor.h"
#include "tagging/tag_lists.h"
#include "tagging/tagging.h"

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
    case prompt_new_drive:
        goto_path();
        return 1;
    case prompt_read_tags:
        read_tag_list();
        return 1;
    case prompt_write_tags:
        write_tag_list();
        return 1;
    case prompt_copy:
        copy_done(line);
        return 1;
    case prompt_move:
        move_done(line);
        return 1;
    case prompt_retrieve:
        retrieve_done(line);
        return 1;
    default:
        return 0;
    }
    update_filter_on();
    list_files();
    end_editor();
    return 1;
}
