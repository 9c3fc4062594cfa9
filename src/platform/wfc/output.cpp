// Text output at a window's cursor: wrapping, clipping and scrolling by the
// window's option bits.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/wfc/wfc_internal.h"

namespace {

constexpr int printf_limit = 2000;

// To the start of the next row; on the last row the rows move up, unless
// the window never scrolls, in which case the cursor stays past the end.
void new_line(Window* w, const Rect& t, int video) {
    w->csr_col = 0;
    if (w->csr_row + 1 < t.rows) {
        ++w->csr_row;
    } else if (w->options & WN_NOSCROLL) {
        w->csr_row = t.rows;
    } else {
        move_rows(w, 1, MV_UP, video);
        w->csr_row = t.rows - 1;
    }
}

}  // namespace

int write_text(Window* w, const char* text, int n) {
    if (!wn_valid(w) || !text || n < 0) return -1;
    Rect t = text_rect(w);
    int video = wfc_video_attr(w->attr);
    if (t.cols <= 0 || video < 0 || w->csr_row < 0 || w->csr_col < 0) return -1;
    int drawn = 0;
    for (int i = 0; i < n; ++i) {
        auto ch = static_cast<std::uint8_t>(text[i]);
        if (ch == '\n') {
            if (w->csr_row < t.rows) new_line(w, t, video);
            continue;
        }
        if (ch == '\r') {
            w->csr_col = 0;
            continue;
        }
        if (w->csr_col >= t.cols) {
            if (!(w->options & WN_WRAP) || w->csr_row >= t.rows) continue;
            new_line(w, t, video);
        }
        if (w->csr_row >= t.rows) continue;
        CellRef cell = wn_cell(w, t.row + w->csr_row, t.col + w->csr_col);
        *cell.ch = ch;
        if (!(w->options & WN_KEEP_ATTR)) *cell.attr = static_cast<std::uint8_t>(video);
        ++w->csr_col;
        ++drawn;
    }
    follow_cursor(w);
    return drawn;
}

int v_st(const char* text, Window* w) {
    if (!text) return -1;
    return write_text(w, text, static_cast<int>(std::strlen(text))) < 0 ? -1 : 0;
}

int v_plst(int row, int col, const char* text, Window* w) {
    if (!wn_valid(w) || !text) return -1;
    int len = static_cast<int>(std::strlen(text));
    int cols = wn_text_cols(w);
    if (col == -1) col = len < cols ? (cols - len) / 2 : 0;
    else if (col == -2) col = len < cols ? cols - len : 0;
    if (mv_csr(row, col, w) < 0) return -1;
    return write_text(w, text, len) < 0 ? -1 : 0;
}

int v_printf(Window* w, const char* format, ...) {
    if (!format) return -1;
    char line[printf_limit + 1];
    va_list args;
    va_start(args, format);
    int len = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (len < 0) return -1;
    if (len > printf_limit) len = printf_limit;
    return write_text(w, line, len) < 0 ? -1 : len;
}

int v_ch(int ch, Window* w) {
    char c = static_cast<char>(ch);
    return write_text(w, &c, 1) < 0 ? -1 : 0;
}

namespace {

// The cells of v_rw and v_co: from the cursor along the row or down the
// column, stopping at the text area's edge; the cursor ends after the last.
int write_run(int ch, int count, Window* w, bool down) {
    if (!wn_valid(w) || count < 0) return -1;
    Rect t = text_rect(w);
    int video = wfc_video_attr(w->attr);
    if (video < 0 || w->csr_row < 0 || w->csr_col < 0) return -1;
    if (down ? w->csr_col >= t.cols : w->csr_row >= t.rows) return -1;
    for (int i = 0; i < count && w->csr_row < t.rows && w->csr_col < t.cols; ++i) {
        CellRef cell = wn_cell(w, t.row + w->csr_row, t.col + w->csr_col);
        *cell.ch = static_cast<std::uint8_t>(ch);
        if (!(w->options & WN_KEEP_ATTR)) *cell.attr = static_cast<std::uint8_t>(video);
        ++(down ? w->csr_row : w->csr_col);
    }
    follow_cursor(w);
    return 0;
}

}  // namespace

int v_rw(int ch, int count, Window* w) { return write_run(ch, count, w, false); }

int v_co(int ch, int count, Window* w) { return write_run(ch, count, w, true); }
