// Whole rows and attributes of a window's text area, and reading cells back.
#include <cstring>

#include "platform/wfc/wfc_internal.h"

namespace {

// Output can leave the cursor one past the last column or row, so code that touches the cell at
// the cursor asks here first.
bool cursor_in(const Window* w, const Rect& t) {
    return w->csr_row >= 0 && w->csr_row < t.rows && w->csr_col >= 0 && w->csr_col < t.cols;
}

}  // namespace

// Does no checks of its own: the window must be valid and video already a mapped attribute byte.
void move_rows(const Window* w, int count, int direction, int video) {
    Rect t = text_rect(w);
    // A larger count just blanks every row, and the limit keeps dest + count small.
    if (count > t.rows) count = t.rows;
    for (int i = 0; i < t.rows; ++i) {
        // Moving up fills rows from the top; moving down from the bottom, so
        // no source row is overwritten before it is read.
        int dest = direction == MV_UP ? i : t.rows - 1 - i;
        // With 5 rows and count 2, moving up fills row 0 from row 2 and row 2 from row 4, and
        // blanks rows 3 and 4; moving down fills row 4 from row 2 and blanks rows 1 and 0.
        int src = direction == MV_UP ? dest + count : dest - count;
        bool blank = src < 0 || src >= t.rows;
        for (int j = 0; j < t.cols; ++j) {
            CellRef to = wn_cell(w, t.row + dest, t.col + j);
            if (blank) {
                *to.ch = ' ';
                *to.attr = static_cast<std::uint8_t>(video);
            } else {
                // The source also goes through wn_cell, so the covered part of a window moves
                // within the saved cells of the window above it.
                CellRef from = wn_cell(w, t.row + src, t.col + j);
                *to.ch = *from.ch;
                *to.attr = *from.attr;
            }
        }
    }
}

int mv_rws(int count, int direction, Window* w) {
    if (!wn_valid(w) || count < 0 || (direction != MV_UP && direction != MV_DOWN)) return -1;
    int video = wfc_video_attr(w->attr);
    // Margins can use up the whole width of a window that is otherwise valid.
    if (video < 0 || wn_text_cols(w) <= 0) return -1;
    if (count > 0) move_rows(w, count, direction, video);
    return 0;
}

int v_att(int attr, Window* w) {
    if (!wn_valid(w) || wfc_video_attr(attr) < 0) return -1;
    // Stores the logical number, not the video byte; each output call maps it again.
    w->attr = attr;
    return 0;
}

int v_natt(int attr, int scope, Window* w) {
    if (!wn_valid(w)) return -1;
    int video = wfc_video_attr(attr);
    Rect t = text_rect(w);
    if (video < 0 || t.cols <= 0) return -1;
    Rect area = t;
    if (scope != SCOPE_WINDOW && !cursor_in(w, t)) return -1;
    // With SCOPE_WINDOW the cursor may lie outside the text area; row and col are then left
    // unused.
    int row = t.row + w->csr_row, col = t.col + w->csr_col;
    switch (scope) {
    case SCOPE_CELL: area = Rect{row, col, 1, 1}; break;
    // In a 20 column area with the cursor at column 15, this covers the last 5 cells.
    case SCOPE_ROW_REST: area = Rect{row, col, 1, t.cols - w->csr_col}; break;
    case SCOPE_ROW: area = Rect{row, t.col, 1, t.cols}; break;
    case SCOPE_ROWS_DOWN: area = Rect{row, t.col, t.rows - w->csr_row, t.cols}; break;
    case SCOPE_WINDOW: break;
    default: return -1;
    }
    for (int i = 0; i < area.rows; ++i)
        for (int j = 0; j < area.cols; ++j)
            *wn_cell(w, area.row + i, area.col + j).attr = static_cast<std::uint8_t>(video);
    return 0;
}

int v_mova(char* buffer, Window* w, int count, int mode) {
    if (!buffer || !wn_valid(w) || count < 0 || (mode != 0 && mode != 1)) return -1;
    Rect t = text_rect(w);
    if (!cursor_in(w, t)) return -1;
    int rest = t.cols - w->csr_col;
    // Zero and too large a count both mean the rest of the row, so the copy never leaves the text
    // area.
    if (count == 0 || count > rest) count = rest;
    for (int i = 0; i < count; ++i) {
        CellRef cell = wn_cell(w, t.row + w->csr_row, t.col + w->csr_col + i);
        if (mode == 0) {
            buffer[i] = static_cast<char>(*cell.ch);
        } else {
            buffer[2 * i] = static_cast<char>(*cell.ch);
            buffer[2 * i + 1] = static_cast<char>(*cell.attr);
        }
    }
    // Only the character mode is terminated, which is why its buffer needs one byte more than
    // count.
    if (mode == 0) buffer[count] = '\0';
    return count;
}

int vo_att(Window* w) {
    if (!wn_valid(w)) return -1;
    Rect t = text_rect(w);
    if (!cursor_in(w, t)) return -1;
    return *wn_cell(w, t.row + w->csr_row, t.col + w->csr_col).attr;
}
