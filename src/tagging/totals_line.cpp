// The totals line over the tree, Clear Tags, and the current line.
#include <cstdio>

#include "browser/browser.h"
#include "catalog/dir_numbers.h"
#include "platform/wfc/wfc.h"
#include "reports/history.h"
#include "shell/numbers.h"
#include "shell/screen_layout.h"
#include "tagging/tag_set.h"
#include "tagging/tagging.h"

namespace {

// The line is cut here.
constexpr int totals_text_max = 29;

}  // namespace

int current_tag_line()
{
    std::uint16_t number = 0;
    if (dir_line(0) == nullptr || !find_dir_entry(current_path(), &number)) return -1;
    return line_of_number(number);
}

// The buffer needs totals_text_max + 1 bytes and comes back empty when nothing is tagged. The
// longest text just fits: 5 for the count, 9 for " file(s),", 9 for the size and 6 for " bytes"
// make 29.
const char* totals_text(char* out)
{
    const TagTotals& t = tag_totals();
    out[0] = '\0';
    if (t.count <= 0) return out;
    char count[6];
    scaled_count(t.count, count, 5);
    if (t.bytes > 0) {
        char bytes[10];
        scaled_size(t.bytes, bytes, 9);
        std::snprintf(out, totals_text_max + 1, "%s file(s),%s bytes", count, bytes);
    } else {
        std::snprintf(out, totals_text_max + 1, "%s file(s)", count);
    }
    return out;
}

void show_totals()
{
    if (results_window()->shown) return;
    Window* w = tree_header_window();
    if (tag_totals().count <= 0) {
        reset_tag_totals();
        cl_wn(w);
        return;
    }
    char text[totals_text_max + 1];
    char line[totals_text_max + 2];
    // Blanks pad the text to 29 columns, so a shorter total wipes the rest of a longer one: a
    // 9-character text gets 20.
    std::snprintf(line, sizeof line, "%-*s", totals_text_max, totals_text(text));
    v_plst(0, 0, line, w);
}

void clear_tags()
{
    close_history_window();
    remove_all_tags();
    for (int row = 0; row < file_row_count(); ++row) {
        char text[file_field_width + 1];
        std::snprintf(text, sizeof text, "%s", file_row(row));
        if (text[row_tag_col] == '\0') continue;
        // Only the mark is blanked, so the other columns stay put.
        text[row_tag_col] = ' ';
        replace_file_row(row, text);
    }
    reset_tag_totals();
    cl_wn(tree_header_window());
    redraw_tree_marks();
    list_files();
}
