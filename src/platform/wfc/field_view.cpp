// A menu field shown in a window: drawing, placing, and the field cursor.
#include <cstring>

#include "platform/wfc/wfc_internal.h"

namespace {

constexpr std::uint8_t marker_char = 196;
// Bounds a page step to view.rows * 32767, far inside int.
constexpr int max_count = 32767;
bool markers_on = true;

// The part of the text area the field occupies, or false when the field's
// place lies outside it.
bool field_view(const Window* w, Rect* view) {
    if (!wn_valid(w) || !w->field || w->field->disp_width < 0) return false;
    Rect t = text_rect(w);
    if (w->field_row < 0 || w->field_row >= t.rows || w->field_col < 0 || w->field_col >= t.cols)
        return false;
    // The view is cut at the text area's right edge: a field 30 wide placed at column 60 of 78
    // columns shows 18. A display width of 0 passes here and gives a view without columns.
    int cols = t.cols - w->field_col;
    if (w->field->disp_width < cols) cols = w->field->disp_width;
    *view = Rect{t.row + w->field_row, t.col + w->field_col, t.rows - w->field_row, cols};
    return true;
}

// One row of the view: the text from column skip, blank-padded; without a
// text, a row of filler characters.
void draw_row(const Window* w, int screen_row, const Rect& view, const char* text, int skip,
              std::uint8_t filler, int video) {
    int len = text ? static_cast<int>(std::strlen(text)) : 0;
    for (int j = 0; j < view.cols; ++j) {
        CellRef cell = wn_cell(w, screen_row, view.col + j);
        std::uint8_t ch = text ? ' ' : filler;
        // A text shorter than skip + j leaves the blank, so a row scrolled past its end comes out
        // empty.
        if (skip + j < len) ch = static_cast<std::uint8_t>(text[skip + j]);
        *cell.ch = ch;
        if (!(w->options & WN_KEEP_ATTR)) *cell.attr = static_cast<std::uint8_t>(video);
    }
}

int clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

}  // namespace

bool mf_markers() { return markers_on; }
void set_mf_markers(bool on) { markers_on = on; }

int v_mf(Window* w) {
    Rect view;
    if (!field_view(w, &view)) return -1;
    const MenuField* f = w->field;
    int video = wfc_video_attr(w->attr);
    if (video < 0 || f->top < 0 || f->top > f->rows || f->left < 0 || f->left > f->width)
        return -1;
    // The upper marker is drawn only when the first row is in view and the text area has a row
    // above the field, so it never lands on the border.
    if (markers_on && f->top == 0 && w->field_row > 0)
        draw_row(w, view.row - 1, view, nullptr, 0, marker_char, video);
    for (int i = 0; i < view.rows; ++i) {
        int row = f->top + i;
        // mf_rwp gives null from row count on, and draw_row then uses the filler. With count 3,
        // top 1 and 5 view rows, rows 1 and 2 show, the third line is the marker and the last two
        // are blank.
        std::uint8_t filler = markers_on && row == f->count ? marker_char : ' ';
        draw_row(w, view.row + i, view, mf_rwp(row, f), f->left, filler, video);
    }
    return 0;
}

int pl_mfwn(int row, int col, Window* w) {
    if (!wn_valid(w)) return -1;
    Rect t = text_rect(w);
    if (row < 0 || row >= t.rows || col < 0 || col >= t.cols) return -1;
    w->field_row = row;
    w->field_col = col;
    return 0;
}

// Works in field rows and columns: the window's cursor is converted to a field position, moved,
// limited, and converted back after top and left have been adjusted to keep it visible.
int k_vcom(int scan, int count, Window* w) {
    Rect view;
    if (!field_view(w, &view) || count < 0 || view.cols <= 0) return -1;
    MenuField* f = w->field;
    if (count > max_count) count = max_count;   // no field is longer; keeps the sums small
    int last_row = f->count > 0 ? f->count - 1 : 0;
    int last_col = f->width - 1;
    // The program can set top and left itself, so they are brought into range before use.
    int top = clamp(f->top, 0, last_row), left = clamp(f->left, 0, last_col);
    // A cursor that sits outside the view is first pulled to its nearest edge.
    int row = top + clamp(w->csr_row - w->field_row, 0, view.rows - 1);
    int col = left + clamp(w->csr_col - w->field_col, 0, view.cols - 1);
    int page = view.rows * count;
    switch (scan) {
    case 72: row -= count; break;                              // Up
    case 80: row += count; break;                              // Down
    case 71: row = 0; top = 0; break;                          // Home
    case 79: row = last_row; break;                            // End
    // Row and top shift together, so the cursor keeps its screen line until one of the limits
    // below stops it.
    case 73: row -= page; top -= page; break;                  // PgUp
    case 81: row += page; top += page; break;                  // PgDn
    case 75: col -= count; break;                              // Left
    case 77: col += count; break;                              // Right
    default: return -1;
    }
    row = clamp(row, 0, last_row);
    col = clamp(col, 0, last_col);
    // Paging stops with the last page full: 30 rows in a view of 10 allow a top of at most 20. The
    // row must be limited before this, as the scroll steps that follow trust it.
    top = clamp(top, 0, f->count > view.rows ? f->count - view.rows : 0);
    if (row < top) top = row;
    // Down from row 9 with top 0 and 10 view rows gives row 10, so top becomes 10 - 10 + 1 = 1 and
    // the cursor stays on the bottom line.
    if (row >= top + view.rows) top = row - view.rows + 1;
    if (col < left) left = col;
    if (col >= left + view.cols) left = col - view.cols + 1;
    int new_row = w->field_row + row - top, new_col = w->field_col + col - left;
    // Compared with the stored values, so correcting an out of range top or cursor also counts as
    // a move.
    bool moved = top != f->top || left != f->left || new_row != w->csr_row || new_col != w->csr_col;
    f->top = top;
    f->left = left;
    w->csr_row = new_row;
    w->csr_col = new_col;
    follow_cursor(w);
    return moved ? 0 : 1;
}
