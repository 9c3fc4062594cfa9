// Sub Tree: an operation on a directory and on every directory below it.
#include <cstring>
#include <string>

#include "browser/browser.h"
#include "catalog/catalog_files.h"
#include "platform/keyboard/keys.h"
#include "platform/netware/file_ops.h"
#include "platform/wfc/wfc.h"
#include "reports/history.h"
#include "shell/list_window.h"
#include "shell/screen_layout.h"
#include "tagging/tag_dirs.h"
#include "tagging/tagging.h"

namespace {

// Esc (read away) or Ctrl-Break (cleared) stops a walk, with a bell.
bool stop_requested()
{
    if (break_flag() != 0) {
        set_break_flag(0);
        bell();
        return true;
    }
    if (ki_chk() != K_ESC) return false;
    while (ki_chk() == K_ESC) read_key();
    bell();
    return true;
}

// Whether line d can be worked on: tested on disk when that was not done
// yet, and entered. A directory that is not there, or cannot be entered,
// is known to the Archive History only from now on.
bool enter_line(DirLine* line, const char* path)
{
    if (line->state == dir_untested) {
        FileInfo info;
        line->state = file_info(path, &info) == 0 && (info.mode & FI_DIRECTORY) ? dir_on_disk : dir_history_only;
    }
    if (line->state == dir_history_only) return false;
    if (change_dir(path) == 0) return true;
    line->state = dir_history_only;
    return false;
}

template <typename Operation>
bool walk(int line, Operation operation)
{
    close_history_window();
    cl_wn(file_window());
    list_wait(1);
    char back[144];
    if (current_dir(back, sizeof back) == nullptr) back[0] = '\0';

    char path[dir_path_max + 1];
    if (!tag_line_path(line, path)) {
        bell();
        line = 0;
        std::strcpy(path, "\\");
    }
    std::string prefix = path;
    if (prefix != "\\") prefix += '\\';

    bool all = operation(line);
    for (int d = line + 1; d < tree_max_lines; ++d) {
        if (stop_requested()) break;
        if (d > last_tree_line()) tree_line(d);
        if (d > last_tree_line()) break;
        DirLine* next = dir_line(d);
        if (next->state == dir_spacer) continue;
        char below[dir_path_max + 1];
        if (!tag_line_path(d, below)) continue;
        if ((std::string(below) + '\\').compare(0, prefix.size(), prefix) != 0) break;
        if (!enter_line(next, below)) continue;
        all = operation(d) && all;
    }
    // The directory browsed before the walk is current again.
    if (back[0] != '\0') change_dir(back);
    list_redraw(tree_window());
    redraw_tree_marks();
    return all;
}

}  // namespace

bool walk_subtree(int line, bool (*operation)(int line)) { return walk(line, operation); }

void walk_subtree(int line, void (*operation)(int line))
{
    walk(line, [operation](int d) {
        operation(d);
        return true;
    });
}
