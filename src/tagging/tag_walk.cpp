// tag_walk: the one loop over the tag set, and run_on_tagged, which shows
// what it did in the results window.
#include <cstdio>
#include <cstring>
#include <string>

#include "browser/browser.h"
#include "platform/keyboard/keys.h"
#include "platform/netware/file_ops.h"
#include "platform/wfc/wfc.h"
#include "shell/attributes.h"
#include "shell/draw.h"
#include "shell/screen_layout.h"
#include "tagging/tag_dirs.h"
#include "tagging/tag_set.h"
#include "tagging/tagging.h"

namespace {

// Visits the tagged files directory by directory, passes each permitted one to an action with its
// full path, and reports the outcome in the results window while that is shown. The two allowance
// flags are shared state: they keep their values until set_walk_allowance is called again, so a
// caller sets them before tag_walk. run_on_tagged does this, shows the windows, runs the walk,
// then returns to the earlier directory and rebuilds the file list.
bool allow_migrated = false;
bool allow_deleted = false;

constexpr int result_name_end = 15;

bool handed_on(std::int32_t value)
{
    // Plain tags (0), versions (above 202) and Eligible (111) always pass. Codes 101 and 202 need
    // their flag, and any other code, such as 5, is skipped.
    if (!is_code_tag(value) || value == tag_value_eligible) return true;
    return (value == tag_value_migrated && allow_migrated) || (value == tag_value_deleted && allow_deleted);
}

}  // namespace

void set_walk_allowance(bool migrated, bool deleted)
{
    allow_migrated = migrated;
    allow_deleted = deleted;
}

int tag_walk(EntryAction action, const char* destination)
{
    Window* w = results_window();
    std::string upper = destination ? destination : "";
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    for (int line = 0; line <= last_tree_line(); ++line) {
        if (first_tag(line) == nullptr) continue;
        char dir[dir_path_max + 1];
        // Without a path the files cannot be named to the action, so the line is passed over and
        // its tags stay.
        if (!tag_line_path(line, dir)) continue;
        if (w->shown) {
            char shown[31];
            shorten_text(dir, shown, 30);
            v_printf(w, "%s:\n", shown);
        }
        for (TagEntry* tag = first_tag(line); tag;) {
            // Taken before the action runs, because a result of 1 frees this entry below.
            TagEntry* following = tag->next;
            if (w->shown) {
                v_st(tag->name, w);
                mv_csr(w->csr_row, result_name_end, w);
            }
            if (!handed_on(tag->value)) {
                if (w->shown) write_in_attr(ATTR_MARK, " skipped", w);
            } else {
                const std::string path = file_path(dir, tag->name);
                const int result = action(path.c_str(), upper.c_str(), tag->value);
                if (result < 0) {
                    if (w->shown) write_in_attr(ATTR_MARK, " error", w);
                } else {
                    if (w->shown) v_st(" ok", w);
                    if (result == 1) remove_tag(line, tag);
                }
            }
            if (w->shown) v_st("\n", w);
            // Esc is looked for after each file, so the one in hand is always finished, and
            // untagged if due, before the walk stops.
            if (ki_chk() == K_ESC) {
                read_key();
                if (w->shown) write_in_attr(ATTR_MARK, " aborted", w);
                bell();
                return 1;
            }
            tag = following;
        }
    }
    return 0;
}

void run_on_tagged(const char* title, EntryAction action, const char* destination, bool migrated, bool deleted)
{
    set_walk_allowance(migrated, deleted);
    char back[144];
    // An empty back means the directory could not be told, and then no return is tried after the
    // walk.
    if (current_dir(back, sizeof back) == nullptr) back[0] = '\0';
    set_wn(results_window());
    set_wn(results_label_window());
    set_wn(results_header_window());
    mv_csr(0, 2, results_label_window());
    v_printf(results_label_window(), "%s selected entries:", title);
    v_st(" ", results_header_window());
    tag_walk(action, destination);
    cl_wn(status_window());
    if (back[0] != '\0') change_dir(back);
    list_files();
}
