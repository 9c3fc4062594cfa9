// Window records on the screen: define, set with border and title, unset
// with the save-under put back, clear, move, margins.
#include <algorithm>
#include <cstring>

#include "platform/video/screen.h"
#include "platform/wfc/wfc_internal.h"

namespace {

// Corner and line characters: top left, top right, bottom left, bottom
// right, horizontal, vertical.
struct BorderChars {
    std::uint8_t tl, tr, bl, br, h, v;
};
constexpr BorderChars single_line{218, 191, 192, 217, 196, 179};
constexpr BorderChars double_line{201, 187, 200, 188, 205, 186};
constexpr BorderChars blank_line{' ', ' ', ' ', ' ', ' ', ' '};

// BDR_REVERSE, like any kind not named here, gets blanks, so such a border shows only by the
// attribute defs_wn gives it. set_wn skips draw_border for BDR_NONE.
const BorderChars& border_chars(int kind) {
    if (kind == BDR_SINGLE) return single_line;
    if (kind == BDR_DOUBLE) return double_line;
    return blank_line;
}

void put(const Window* w, int r, int c, std::uint8_t ch, int video) {
    // A cell covered by a higher save-under window is written into that window's saved cells, so
    // the window on top stays intact and the change appears when it is unset.
    CellRef cell = wn_cell(w, r, c);
    *cell.ch = ch;
    *cell.attr = static_cast<std::uint8_t>(video);
}

void fill(const Window* w, const Rect& r, int video) {
    Cell blank{' ', static_cast<std::uint8_t>(video)};
    if (!covered_in(w, r)) {
        for (int i = 0; i < r.rows; ++i) {
            Cell* row = screen_buffer() + (r.row + i) * screen_cols + r.col;
            std::fill(row, row + r.cols, blank);
        }
        return;
    }
    for (int i = 0; i < r.rows; ++i)
        for (int j = 0; j < r.cols; ++j) put(w, r.row + i, r.col + j, blank.ch, video);
}

// The saved cells back, each where the window sees it.
void restore_under(const Window* w) {
    Rect r = under_rect(w);
    bool covered = covered_in(w, r);
    const std::uint8_t* p = w->under;
    for (int i = 0; i < r.rows; ++i)
        for (int j = 0; j < r.cols; ++j, p += 2) {
            if (covered) {
                CellRef cell = wn_cell(w, r.row + i, r.col + j);
                *cell.ch = p[0];
                *cell.attr = p[1];
            } else {
                screen_put(r.row + i, r.col + j, p[0], p[1]);
            }
        }
}

void draw_title(const Window* w, int video) {
    if (!w->title || w->title_place < TITLE_TOP_LEFT || w->title_place > TITLE_BOTTOM_RIGHT)
        return;
    int room = w->cols - 2;
    int len = static_cast<int>(std::strlen(w->title));
    if (len > room) len = room;
    // Needs places numbered from 1 as left, centre, right, top row before bottom. With cols 20 and
    // a title of 5, start is 1, 7 or 14; the last ends in column 18, just short of the corner at
    // 19.
    int along = (w->title_place - 1) % 3;   // 0 left, 1 centre, 2 right
    int start = along == 0 ? 1 : along == 1 ? (w->cols - len) / 2 : w->cols - 1 - len;
    int r = w->title_place <= TITLE_TOP_RIGHT ? w->row : w->row + w->rows - 1;
    for (int i = 0; i < len; ++i)
        put(w, r, w->col + start + i, static_cast<std::uint8_t>(w->title[i]), video);
}

void draw_border(const Window* w, int video) {
    const BorderChars& b = border_chars(w->border);
    int top = w->row, bottom = w->row + w->rows - 1;
    int left = w->col, right = w->col + w->cols - 1;
    for (int c = left + 1; c < right; ++c) {
        put(w, top, c, b.h, video);
        put(w, bottom, c, b.h, video);
    }
    for (int r = top + 1; r < bottom; ++r) {
        put(w, r, left, b.v, video);
        put(w, r, right, b.v, video);
    }
    put(w, top, left, b.tl, video);
    put(w, top, right, b.tr, video);
    put(w, bottom, left, b.bl, video);
    put(w, bottom, right, b.br, video);
    // Last, because the title overwrites part of the horizontal line.
    draw_title(w, video);
}

// The cursor back inside the text area after a change of geometry.
void home_cursor_if_outside(Window* w) {
    Rect t = text_rect(w);
    if (w->csr_row >= t.rows || w->csr_col >= t.cols) w->csr_row = w->csr_col = 0;
}

}  // namespace

int defs_wn(Window* w, int row, int col, int rows, int cols, int border) {
    // Replacing a shown record would lose its saved cells and its shown mark while the stack still
    // holds it.
    if (!w || w->shown) return 0;
    Window fresh;
    fresh.row = row;
    fresh.col = col;
    fresh.rows = rows;
    fresh.cols = cols;
    fresh.border = border;
    fresh.border_attr = border == BDR_REVERSE ? KIT_REVERSE_BORDER_ATTR : KIT_DEFAULT_ATTR;
    fresh.defined = true;
    fresh.user = w->user;
    fresh.saved_image = w->saved_image;
    // All is tried on the fresh record, so a refusal leaves *w as it was. On success only user and
    // saved_image survive from the old one.
    if (!wn_valid(&fresh)) return 0;
    *w = fresh;
    return 1;
}

int set_wn(Window* w) {
    if (!w) return 0;
    // Taken down first, so its old saved cells are put back and released before new ones are
    // taken. If a later step fails, it stays down.
    if (w->shown) unset_wn(w);
    if (!wn_valid(w)) return 0;
    int text_video = wfc_video_attr(w->attr);
    // With 0 here a bad border_attr cannot refuse a window that has no border.
    int border_video = w->border == BDR_NONE ? 0 : wfc_video_attr(w->border_attr);
    if (text_video < 0 || border_video < 0) return 0;
    Rect outer = outer_rect(w);
    if (w->save_under) {
        auto size = static_cast<std::size_t>(outer.rows) * outer.cols * 2;
        w->under = static_cast<std::uint8_t*>(wfc_alloc(size));
        if (!w->under) return 0;
        w->under_row = outer.row;
        w->under_col = outer.col;
        w->under_rows = outer.rows;
        w->under_cols = outer.cols;
        std::uint8_t* p = w->under;
        for (int i = 0; i < outer.rows; ++i) {
            const Cell* cell = screen_buffer() + (outer.row + i) * screen_cols + outer.col;
            for (int j = 0; j < outer.cols; ++j, ++cell) {
                *p++ = cell->ch;
                *p++ = cell->attr;
            }
        }
    }
    // Nothing is drawn yet, so releasing the saved cells is enough to back out. The push precedes
    // the drawing because put and fill look for windows above w in the stack.
    if (!stack_push(w)) {
        wfc_release(w->under);
        w->under = nullptr;
        return 0;
    }
    w->shown = true;
    fill(w, inside_rect(w), text_video);
    if (w->border != BDR_NONE) draw_border(w, border_video);
    w->csr_row = w->csr_col = 0;
    follow_cursor(w);
    return 1;
}

int unset_wn(Window* w) {
    if (!w || !w->shown) return 0;
    if (w->under) {
        // Before stack_remove, since the place of w in the stack decides which windows lie above
        // it. A window without saved cells leaves its image on the screen.
        restore_under(w);
        wfc_release(w->under);
        // set_wn leaves under alone when save_under is off, so a stale pointer would be restored
        // at the next unset.
        w->under = nullptr;
    }
    stack_remove(w);
    w->shown = false;
    return 1;
}

int cl_wn(Window* w) {
    if (!wn_valid(w)) return 0;
    int video = wfc_video_attr(w->attr);
    if (video < 0) return 0;
    fill(w, text_rect(w), video);
    w->csr_row = w->csr_col = 0;
    follow_cursor(w);
    return 1;
}

int mod_wn(Window* w, int row, int col, int rows, int cols) {
    // The saved cells belong to the old rectangle, so such a window must be unset before it moves.
    // Others may move while shown, but nothing is redrawn here.
    if (!wn_valid(w) || (w->shown && w->save_under)) return 0;
    Window moved = *w;
    moved.row = row;
    moved.col = col;
    moved.rows = rows;
    moved.cols = cols;
    if (!wn_valid(&moved)) return 0;
    w->row = row;
    w->col = col;
    w->rows = rows;
    w->cols = cols;
    home_cursor_if_outside(w);
    return 1;
}

int pl_wn(int row, int col, Window* w) {
    if (!w) return 0;
    return mod_wn(w, row, col, w->rows, w->cols);
}

int dim_wn(int on, Window* w) {
    if (!wn_valid(w)) return 0;
    w->margins_on = on != 0;
    // Margins shrink the text area, so switching them on can leave the cursor outside it.
    home_cursor_if_outside(w);
    return 1;
}

int wn_text_rows(const Window* w) {
    if (!wn_valid(w)) return 0;
    Rect t = text_rect(w);
    // A text area without columns also counts as having no rows; wn_text_cols does not check the
    // rows in turn.
    return t.rows > 0 && t.cols > 0 ? t.rows : 0;
}

int wn_text_cols(const Window* w) {
    if (!wn_valid(w)) return 0;
    Rect t = text_rect(w);
    return t.cols > 0 ? t.cols : 0;
}
