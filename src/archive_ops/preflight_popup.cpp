// The pre-flight pop-up above the status window.
#include <cstdio>
#include <string>

#include "archive_ops/preflight.h"
#include "platform/keyboard/keys.h"
#include "platform/netware/file_ops.h"
#include "platform/wfc/wfc.h"
#include "shell/attributes.h"
#include "shell/dates.h"
#include "shell/draw.h"
#include "shell/help.h"

namespace {

constexpr int popup_col = 1;
constexpr int popup_cols = 78;
constexpr int popup_bottom = 22;   // the row above the status window
constexpr int most_text_rows = 18;
constexpr int path_width = 22;

// Kept between calls because the pop-up stays up after show_preflight returns, until
// hide_preflight takes it down.
Window popup;
std::vector<std::string> rows;   // the text rows while shown

std::string volume_row(const PreflightVolume& v)
{
    char text[96];
    std::snprintf(text, sizeof text, " %-12s %8lld file(s) %14lld bytes", v.name.c_str(),
                  static_cast<long long>(v.files), static_cast<long long>(v.bytes));
    return text;
}

// Size and date on disk against the archived copy's; "*" when they differ.
std::string file_row(const PreflightFile& f)
{
    char shown[path_width + 1];
    shorten_text(f.path.c_str(), shown, path_width);
    std::string disk_date = time_text(f.disk_time, false);
    std::string copy_date = time_text(f.copy_time, false);
    // The dates are compared as the text shown, so two times that print alike count as equal and a
    // "*" never stands beside two equal-looking entries.
    const bool differs = f.disk_size != f.copy_size || disk_date != copy_date;
    char text[128];
    std::snprintf(text, sizeof text, " %-*s %9llu%s %9lu%s %s", path_width, shown,
                  static_cast<unsigned long long>(f.disk_size), disk_date.c_str(),
                  static_cast<unsigned long>(f.copy_size), copy_date.c_str(), differs ? "*" : "");
    return text;
}

// A row for each item, at most room rows: when they do not all fit, the last
// row says how many more there are ("   ... and 7 more files").
template <class T, class Row>
void add_rows(std::vector<std::string>& out, const std::vector<T>& items, int room, const char* noun, Row row)
{
    const int count = static_cast<int>(items.size());
    for (int i = 0; i < count; ++i) {
        // The last row is given up for the note only when the items do not fit. With 20 items and
        // room for 5, four are shown and the note says 16 more; with exactly 5, all are shown.
        if (i == room - 1 && count > room) {
            out.push_back("   ... and " + std::to_string(count - i) + " more " + noun);
            break;
        }
        out.push_back(row(items[static_cast<std::size_t>(i)]));
    }
}

// The rows of the pop-up, at most most_text_rows of them.
std::vector<std::string> preflight_rows(const Preflight& p)
{
    std::vector<std::string> out;
    const int files_rows = p.overwritten.empty() ? 0 : 2 + static_cast<int>(p.overwritten.size());
    // With files to list, four rows are held back and the volumes get 12. Heading, 12 volumes, the
    // line on missing copies and the second heading make 15 rows, which leaves 2 for files and 1
    // for the closing line: 18 in all.
    int volume_room = most_text_rows - 2 - (files_rows > 0 ? 4 : 0);
    out.push_back(" Tapes the engine will ask for, in this order:");
    add_rows(out, p.volumes, volume_room, "volumes", volume_row);
    if (p.volumes.empty()) out.push_back(" (none: no archived copy of the tagged files)");
    if (p.without_copy > 0) out.push_back(" " + std::to_string(p.without_copy) + " tagged file(s) have no copy to restore");
    if (!p.overwritten.empty()) {
        char head[96];
        std::snprintf(head, sizeof head, "%-26s%-25s%s", " Files it overwrites:", "on disk", "archived copy");
        out.push_back(head);
        // The room is worked out from the rows already used, less one for the closing line, so
        // this must come after the rows above it.
        add_rows(out, p.overwritten, most_text_rows - static_cast<int>(out.size()) - 1, "files", file_row);
    }
    out.push_back(" F1 help on this list; the question below stands.");
    return out;
}

}  // namespace

bool preflight_shown() { return popup.shown; }

// Building the list also sets the walk's allowance to these flags, which stays in force
// afterwards.
void show_preflight(bool allow_migrated, bool allow_deleted, bool look_on_disk)
{
    // A pop-up still standing is taken down before its window is defined anew.
    hide_preflight();
    rows = preflight_rows(build_preflight(allow_migrated, allow_deleted, look_on_disk));
    const int height = static_cast<int>(rows.size()) + 2;
    // The two extra rows of height are the border. The top is counted back from the bottom row: 10
    // text rows give height 12 and rows 11 to 22.
    defs_wn(&popup, popup_bottom - height + 1, popup_col, height, popup_cols, BDR_DOUBLE);
    popup.border_attr = ATTR_MENU;
    popup.attr = ATTR_MENU;
    popup.margin_left = 0;
    popup.margin_right = 0;
    popup.save_under = true;
    popup.options = WN_NOSCROLL;
    popup.title = look_on_disk ? " Restore: what the engine will ask for " : " Retrieve: what the engine will ask for ";
    popup.title_place = TITLE_TOP_CENTRE;
    // If the window cannot be opened, the question is still asked, just without the list above it.
    if (!set_wn(&popup)) return;
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) v_plst(i, 0, rows[i].c_str(), &popup);
}

void hide_preflight()
{
    // Does nothing when no pop-up is up, so callers need not check first.
    if (popup.shown) unset_wn(&popup);
}

// The caller has written the question as far as "[y/"; this adds the default "n] " and waits. It
// answers in place of yes_no_answer because F1 has to lead to the pre-flight's own help page.
bool ask_with_preflight(Window* w, bool allow_migrated, bool allow_deleted, bool look_on_disk)
{
    show_preflight(allow_migrated, allow_deleted, look_on_disk);
    // The cursor's place just after the question is kept, so that each round after F1 writes "n] "
    // over the old one and not behind it.
    const int row = w->csr_row, col = w->csr_col;
    int key = 0;
    for (;;) {
        mv_csr(row, col, w);
        write_in_attr(ATTR_DEFAULT_ANSWER, "n", w);
        v_st("] ", w);
        pl_csr(w);
        key = read_key();
        // F1 alone repeats the question; another key ends it.
        if (key != K_F1) break;
        show_help(preflight_help_page);
    }
    hide_preflight();
    // Enter, Esc and other keys count as no, as the default "n" promises.
    return key == 'y' || key == 'Y';
}
