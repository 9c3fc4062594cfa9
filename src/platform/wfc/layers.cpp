// Window geometry and the stack of shown windows.
//
// Every save-under window keeps the cells it hides. A cell written through a
// window goes to the screen unless a save-under window set later covers it;
// then it goes into the saved cells of the lowest such window, which show it
// when that window is unset. Unsetting a window puts its saved cells back the
// same way, so the screen is exact whatever order windows are unset in.
#include "platform/video/screen.h"
#include "platform/wfc/wfc_internal.h"

namespace {

constexpr int max_shown = 64;
Window* shown_stack[max_shown];
int shown_count = 0;

int stack_pos(const Window* w) {
    for (int i = 0; i < shown_count; ++i)
        if (shown_stack[i] == w) return i;
    return -1;
}

}  // namespace

bool rect_on_screen(const Rect& r) {
    // Each value is bounded before the sums, so nothing overflows.
    return r.rows > 0 && r.rows <= screen_rows && r.cols > 0 && r.cols <= screen_cols &&
           r.row >= 0 && r.row < screen_rows && r.col >= 0 && r.col < screen_cols &&
           r.row + r.rows <= screen_rows && r.col + r.cols <= screen_cols;
}

Rect outer_rect(const Window* w) { return Rect{w->row, w->col, w->rows, w->cols}; }

Rect under_rect(const Window* w) {
    return Rect{w->under_row, w->under_col, w->under_rows, w->under_cols};
}

Rect inside_rect(const Window* w) {
    Rect r = outer_rect(w);
    if (w->border != BDR_NONE) {
        r.row += 1;
        r.col += 1;
        r.rows -= 2;
        r.cols -= 2;
    }
    return r;
}

Rect text_rect(const Window* w) {
    Rect r = inside_rect(w);
    if (w->margins_on) {
        r.col += w->margin_left;
        r.cols -= w->margin_left + w->margin_right;
    }
    return r;
}

bool wn_valid(const Window* w) {
    if (!w || !w->defined) return false;
    if (w->border < BDR_NONE || w->border > BDR_REVERSE) return false;
    if (w->margin_left < 0 || w->margin_right < 0) return false;
    if (w->margin_left > screen_cols || w->margin_right > screen_cols) return false;
    if (!rect_on_screen(outer_rect(w))) return false;
    Rect in = inside_rect(w);
    return in.rows > 0 && in.cols > 0;
}

CellRef wn_cell(const Window* w, int screen_row, int screen_col) {
    // The top window and windows not shown write to the screen itself.
    bool covered = w->shown && shown_count > 0 && shown_stack[shown_count - 1] != w;
    int pos = covered ? stack_pos(w) : -1;
    for (int i = pos + 1; pos >= 0 && i < shown_count; ++i) {
        const Window* above = shown_stack[i];
        Rect r = under_rect(above);
        if (above->under && r.contains(screen_row, screen_col)) {
            std::uint8_t* cell =
                above->under + 2 * ((screen_row - r.row) * r.cols + (screen_col - r.col));
            return CellRef{cell, cell + 1};
        }
    }
    Cell& cell = screen_buffer()[screen_row * screen_cols + screen_col];
    return CellRef{&cell.ch, &cell.attr};
}

bool covered_in(const Window* w, const Rect& r) {
    int pos = w->shown ? stack_pos(w) : -1;
    for (int i = pos + 1; pos >= 0 && i < shown_count; ++i) {
        Rect a = under_rect(shown_stack[i]);
        if (shown_stack[i]->under && a.row < r.row + r.rows && r.row < a.row + a.rows &&
            a.col < r.col + r.cols && r.col < a.col + a.cols)
            return true;
    }
    return false;
}

bool stack_push(Window* w) {
    if (shown_count == max_shown) return false;
    shown_stack[shown_count++] = w;
    return true;
}

void stack_remove(const Window* w) {
    int pos = stack_pos(w);
    if (pos < 0) return;
    for (int i = pos; i + 1 < shown_count; ++i) shown_stack[i] = shown_stack[i + 1];
    --shown_count;
}

void stack_forget() { shown_count = 0; }
