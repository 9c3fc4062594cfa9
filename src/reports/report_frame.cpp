/*
 * Keeps three static windows that the report views share: a frame, a list inside it and a one-row
 * wait notice. open_report_frame must run first, since it defines them; a view then clears the
 * frame, draws its headers and hands its line fetch to show_report_list. The list calls back here
 * for the busy notice and the cursor mark, and long fetches poll fetch_stopped.
 */
#include "reports/report_frame.h"

#include <initializer_list>

#include "platform/keyboard/keys.h"
#include "platform/wfc/wfc.h"
#include "shell/attributes.h"
#include "shell/draw.h"
#include "shell/list_window.h"

namespace {

Window frame, list, please_wait;

constexpr int frame_row = 2;        // screen row of frame row 0
constexpr int list_bottom = 21;     // screen row
constexpr int list_col = 2;
constexpr int line_buffer_size = 80;

void define(Window* w, int row, int col, int rows, int cols, bool save_under)
{
    defs_wn(w, row, col, rows, cols, BDR_NONE);
    w->attr = ATTR_BACKGROUND;
    w->margin_left = w->margin_right = 0;
    w->save_under = save_under;
    w->options = WN_NOSCROLL;
}

}  // namespace

Window* report_frame() { return &frame; }
Window* report_list() { return &list; }

void open_report_frame()
{
    define(&frame, frame_row, 0, 25 - frame_row, 80, true);
    define(&list, 7, list_col, list_bottom - 7 + 1, 80 - list_col, false);
    define(&please_wait, 22, 0, 1, 80, true);
    set_wn(&frame);
}

void close_report_frame()
{
    // Windows go in reverse order of opening, so that the frame's save-under restores the screen
    // last.
    report_busy(0);
    list_release_buffer(&list);
    if (list.shown) unset_wn(&list);
    if (frame.shown) unset_wn(&frame);
}

void clear_report_frame()
{
    if (list.shown) unset_wn(&list);
    cl_wn(&frame);
}

void frame_text(int row, int col, const char* text) { v_plst(row, col, text, &frame); }

void frame_row_attr(int row, int attr) { set_attr_run(row, 0, 80, attr, &frame); }

void draw_key_line()
{
    mv_csr(21, 3, &frame);
    v_ch(24, &frame);
    v_ch(25, &frame);
    v_st(" to scroll.         F1 for help.         Esc to return.", &frame);
    frame_row_attr(21, ATTR_REVERSE_BORDER);
    frame_text(22, 3, "Summary Journal       Detail Journal       Tape Journal         Print");
    // The columns are those of the initials S, D, T and P in the text above.
    for (int col : {3, 25, 46, 67}) set_attr_run(22, col, 1, ATTR_CURSOR_LINE, &frame);
}

void draw_file_set_header(int row)
{
    frame_text(row, 2, "File Set    Type    Disk     Tape      Files      Size       Date    Time");
    draw_runs(&frame, row + 1, 2, "8\xC4  8\xC4  4\xC4  10\xC4   5\xC4   10\xC4  8\xC4 6\xC4");
}

void draw_file_header(int row)
{
    frame_text(row, 34, "File      Attr     Size      Date    Time");
    // The literal is split because a hex escape would otherwise take the digit 5 as part of
    // itself.
    draw_runs(&frame, row + 1, 3, "22\xC4" "5 12\xC4  4\xC4  9\xC4  8\xC4 6\xC4");
}

void show_report_list(int top, const char* (*get_line)(int index, char* buffer), bool draw, int col)
{
    if (list.shown) unset_wn(&list);
    // With top 14 and col 2 the list gets 21 - 14 + 1 = 8 rows and 78 columns.
    mod_wn(&list, top, col, list_bottom - top + 1, 80 - col);
    list_setup(&list, report_busy, get_line, nullptr, nullptr, report_show_cursor, report_hide_cursor,
               line_buffer_size);
    set_wn(&list);
    if (draw) list_redraw(&list);
}

// Calls do not nest: a repeated 1 changes nothing and the first 0 removes the notice.
void report_busy(int flag)
{
    if (flag) {
        if (!please_wait.shown && set_wn(&please_wait)) v_plst(0, 28, "[ Please Wait ]", &please_wait);
    } else if (please_wait.shown) {
        unset_wn(&please_wait);
    }
}

int report_show_cursor(int row, char* buffer, Window* w)
{
    if (buffer[0] == '\0') return 0;
    // The mark overwrites the line's leading blank, which report_hide_cursor puts back.
    buffer[0] = '\x10';
    v_plst(row, 0, "\x10", w);
    set_attr_run(row, 0, wn_text_cols(w), ATTR_CURSOR_LINE, w);
    return 1;
}

void report_hide_cursor(int row, char* buffer, Window* w)
{
    if (buffer[0] != '\0') buffer[0] = ' ';
    v_plst(row, 0, " ", w);
    set_attr_run(row, 0, wn_text_cols(w), ATTR_BACKGROUND, w);
}

bool fetch_stopped()
{
    if (break_flag() == 0) {
        if (kb_peek() != K_ESC) return false;
        // Takes the Esc out of the keyboard, so the viewer's key loop does not also act on it;
        // other keys stay waiting.
        read_key();
        set_break_flag(-1);
    }
    bell();
    return true;
}
