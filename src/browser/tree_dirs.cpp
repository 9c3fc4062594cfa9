// Directories that only the Archive History still knows: made on disk when
// the tree's cursor enters one, and removed again before the tree is reread,
// before a drive change or a launch, and at exit.
#include <cstdio>
#include <cstring>
#include <vector>

#include "browser/browser.h"
#include "browser/browser_internal.h"
#include "catalog/dir_numbers.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_path.h"
#include "platform/netware/file_ops.h"
#include "shell/list_window.h"
#include "shell/messages.h"
#include "shell/screen_layout.h"

namespace {

// The line from which the missing directories down to line `to` can be made:
// the nearest of `to` and its parents that exists on disk or could be made.
// -1 after message 937 when a directory cannot be made.
int made_or_existing(int to)
{
    char path[dir_path_max + 1];
    for (int n = to; n >= 0; n = parent_line(n)) {
        DirLine* line = dir_line(n);
        if (!holds_directory(n)) continue;
        if (!line_path(*line, path)) continue;
        if (make_dir(path) == 0) {
            line->state = dir_created;
            return n;
        }
        const int error = dos_error();
        if (is_directory(path)) {
            if (line->state == dir_history_only) line->state = dir_on_disk;
            return n;
        }
        if (error == DOS_EACCES) {
            post_message(937, {path});
            return -1;
        }
    }
    return -1;
}

// Changes to path, or to the nearest of its parents that can still be
// entered (a directory may have gone with the ones removed).
void change_to_or_above(char* path)
{
    while (change_dir(path) != 0) {
        char* cut = std::strrchr(path, '\\');
        if (cut == nullptr || cut[1] == '\0') return;
        if (cut > path && cut[-1] == ':')
            cut[1] = '\0';
        else
            *cut = '\0';
    }
}

}  // namespace

bool holds_directory(int n)
{
    const DirLine* line = dir_line(n);
    return line && n <= last_tree_line() && line->state != dir_spacer;
}

int parent_line(int n)
{
    const int depth = dir_line(n)->depth;
    for (int up = n - 1; up >= 0; --up)
        if (holds_directory(up) && dir_line(up)->depth < depth) return up;
    return -1;
}

int enter_directory()
{
    ListState* list = tree_list();
    if (list == nullptr || !holds_directory(list->cur)) return 0;
    DirLine* line = dir_line(list->cur);
    char path[dir_path_max + 1];
    if (!line_path(*line, path)) return 0;
    if (beyond_dos_path(path)) {
        char drive_path[2 + dir_path_max + 1];
        std::snprintf(drive_path, sizeof drive_path, "%c:%s", 'A' + dos_current_disk(), path);
        show_cannot_access(drive_path);
        return 0;
    }
    if (line->state != dir_history_only) {
        if (change_dir(path) == 0) return 1;
        if (is_directory(path)) return 0;
        line->state = dir_history_only;
    }
    const int from = made_or_existing(list->cur);
    if (from < 0) return 0;
    // The parents below that line, outermost first, then the line itself:
    // only they are made, not the other directories between them in the tree.
    std::vector<int> lines;
    for (int n = list->cur; n > from; n = parent_line(n)) lines.push_back(n);
    char below[dir_path_max + 1];
    for (auto n = lines.rbegin(); n != lines.rend(); ++n) {
        DirLine* next = dir_line(*n);
        if (next->state == dir_on_disk || !line_path(*next, below)) continue;
        if (make_dir(below) == 0) next->state = dir_created;
    }
    list_redraw(tree_window());
    if (change_dir(path) == 0) return 1;
    post_message(937, {path});
    return 0;
}

void remove_created_directories()
{
    char back[144];
    if (current_dir(back, sizeof back) == nullptr) back[0] = '\0';
    change_dir("\\");
    char path[dir_path_max + 1];
    for (int n = last_tree_line(); n >= 0; --n) {
        DirLine* line = dir_line(n);
        if (line == nullptr || line->state != dir_created) continue;
        if (line_path(*line, path)) remove_dir(path);
        line->state = dir_untested;
    }
    if (back[0] != '\0') change_to_or_above(back);
}
