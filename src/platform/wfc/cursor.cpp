// The window's cursor and the hardware cursor.
#include "platform/video/screen.h"
#include "platform/wfc/wfc_internal.h"

namespace {

// The screen place of the window's cursor, kept inside the text area (a
// cursor just past the last column or row shows on the last one).
void place_hardware(const Window* w) {
    Rect t = text_rect(w);
    int r = w->csr_row < t.rows ? w->csr_row : t.rows - 1;
    int c = w->csr_col < t.cols ? w->csr_col : t.cols - 1;
    screen_move_cursor(t.row + (r < 0 ? 0 : r), t.col + (c < 0 ? 0 : c));
}

}  // namespace

void follow_cursor(const Window* w) {
    if (w->options & WN_CSR_FOLLOW) place_hardware(w);
}

int mv_csr(int row, int col, Window* w) {
    if (!wn_valid(w)) return -1;
    Rect t = text_rect(w);
    if (row < 0 || row >= t.rows || col < 0 || col >= t.cols) return -1;
    w->csr_row = row;
    w->csr_col = col;
    follow_cursor(w);
    return 0;
}

int mv_cs(int row, int col, Window* w) {
    if (mv_csr(row, col, w) < 0) return -1;
    return pl_csr(w);
}

int pl_csr(Window* w) {
    if (!wn_valid(w) || wn_text_cols(w) <= 0) return -1;
    place_hardware(w);
    screen_show_cursor(true);
    return 0;
}

int rd_csr(Window* w) {
    if (!wn_valid(w)) return -1;
    int r = 0, c = 0;
    screen_cursor(&r, &c);
    Rect t = text_rect(w);
    if (!t.contains(r, c)) return -1;
    w->csr_row = r - t.row;
    w->csr_col = c - t.col;
    return 0;
}

void csr_hide() { screen_show_cursor(false); }
