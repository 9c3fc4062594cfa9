#include "shell/draw.h"

#include "platform/wfc/wfc.h"

namespace {

constexpr int max_run = 10000;   // far beyond any row; keeps the count from overflowing

// Runs write() with the window's attribute (and its attribute-keeping
// option) switched to attr, then puts them back.
template <class Write>
int in_attr(int attr, Window* w, Write write) {
    if (!w) return -1;
    int old_attr = w->attr, old_options = w->options;
    if (v_att(attr, w) < 0) return -1;
    w->options &= ~WN_KEEP_ATTR;
    int result = write();
    w->attr = old_attr;
    w->options = old_options;
    return result;
}

}  // namespace

int write_in_attr(int attr, const char* text, Window* w) {
    return in_attr(attr, w, [&] { return v_st(text, w); });
}

int write_char_in_attr(int attr, int ch, Window* w) {
    return in_attr(attr, w, [&] { return v_ch(ch, w); });
}

int set_attr_run(int row, int col, int count, int attr, Window* w) {
    if (!w || count < 0) return -1;
    int old_row = w->csr_row, old_col = w->csr_col;
    if (mv_csr(row, col, w) < 0) return -1;
    int cols = wn_text_cols(w);
    int result = 0;
    if (count > 0 && col + count >= cols) {
        // To the end of the row: one call for the whole run.
        result = v_natt(attr, SCOPE_ROW_REST, w);
        count = 0;
    }
    for (int i = 0; i < count && col + i < cols && result == 0; ++i) {
        w->csr_col = col + i;
        result = v_natt(attr, 0, w);
    }
    w->csr_row = old_row;
    w->csr_col = old_col;
    return result;
}

int draw_runs(Window* w, int row, int col, const char* text) {
    if (!w || !text) return -1;
    bool margins = w->margins_on;
    if (dim_wn(0, w) == 0) return -1;
    int result = mv_csr(row, col, w);
    for (const char* p = text; result == 0 && *p;) {
        int count = 0;
        while (*p >= '0' && *p <= '9') {
            if (count < max_run) count = count * 10 + (*p - '0');
            ++p;
        }
        if (!*p) break;
        if (count == 0) count = 1;
        result = v_rw(static_cast<unsigned char>(*p++), count, w);
    }
    dim_wn(margins ? 1 : 0, w);
    return result;
}
