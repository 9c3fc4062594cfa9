// Screen images: saving and restoring the screen under a window, and
// showing an image the program lends.
#include "platform/video/screen.h"
#include "platform/wfc/wfc_internal.h"

namespace {

// Saved image (made by sav_wi)
//   OFFSET SIZE  FIELD
//        0    1  screen row of the rectangle
//        1    1  screen column
//        2    1  rows
//        3    1  columns
//        4  r*c*2  cells in row order, character then video attribute
// The header also keeps a full-screen image from being a 4000-byte request,
// so a long-lived saved screen never holds the program's reserved
// full-screen buffer.
constexpr int image_header_size = 4;

constexpr int lent_image_cols = 80;

}  // namespace

int sav_wi(Window* w) {
    if (!wn_valid(w)) return 0;
    Rect r = outer_rect(w);
    auto size = image_header_size + static_cast<std::size_t>(r.rows) * r.cols * 2;
    auto* block = static_cast<std::uint8_t*>(wfc_alloc(size));
    if (!block) return 0;
    block[0] = static_cast<std::uint8_t>(r.row);
    block[1] = static_cast<std::uint8_t>(r.col);
    block[2] = static_cast<std::uint8_t>(r.rows);
    block[3] = static_cast<std::uint8_t>(r.cols);
    std::uint8_t* p = block + image_header_size;
    for (int i = 0; i < r.rows; ++i)
        for (int j = 0; j < r.cols; ++j) {
            Cell cell = screen_cell(r.row + i, r.col + j);
            *p++ = cell.ch;
            *p++ = cell.attr;
        }
    wfc_release(w->saved_image);
    w->saved_image = block;
    return 1;
}

int unsav_wi(Window* w) {
    if (!w || !w->saved_image) return 0;
    auto* block = static_cast<const std::uint8_t*>(w->saved_image);
    Rect r{block[0], block[1], block[2], block[3]};
    if (!rect_on_screen(r)) return 0;
    const std::uint8_t* p = block + image_header_size;
    for (int i = 0; i < r.rows; ++i)
        for (int j = 0; j < r.cols; ++j, p += 2) screen_put(r.row + i, r.col + j, p[0], p[1]);
    wfc_release(w->saved_image);
    w->saved_image = nullptr;
    return 1;
}

int repl_wi(Window* w) {
    if (!wn_valid(w) || !w->image) return 0;
    Rect r = outer_rect(w);
    for (int i = 0; i < r.rows; ++i)
        for (int j = 0; j < r.cols; ++j) {
            const unsigned char* src = w->image + 2 * ((r.row + i) * lent_image_cols + r.col + j);
            CellRef cell = wn_cell(w, r.row + i, r.col + j);
            *cell.ch = src[0];
            *cell.attr = src[1];
        }
    return 1;
}
