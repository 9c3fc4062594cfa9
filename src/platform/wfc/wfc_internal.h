// What the kit's own files share: memory, attributes, geometry and the
// stack of shown windows with the cell each window writes to.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/wfc/wfc.h"

// Memory through the installed functions.
void* wfc_alloc(std::size_t size);
void wfc_release(void* block);

// The video attribute of a logical attribute, -1 when the map refuses it.
int wfc_video_attr(int logical);

struct Rect {
    int row = 0, col = 0, rows = 0, cols = 0;
    bool contains(int r, int c) const {
        return r >= row && r < row + rows && c >= col && c < col + cols;
    }
};

// True when the rectangle lies wholly on the screen with a positive size.
bool rect_on_screen(const Rect& r);
// Defined, on screen, with a non-empty inside and sane margins.
bool wn_valid(const Window* w);
Rect outer_rect(const Window* w);
Rect under_rect(const Window* w);    // where the save-under cells were taken
Rect inside_rect(const Window* w);   // inside the border
Rect text_rect(const Window* w);     // inside less the margins while they are on

// One cell as a window sees it: on the screen, or in the saved cells of the
// lowest save-under window above it in the stack that covers the place.
struct CellRef {
    std::uint8_t* ch;
    std::uint8_t* attr;
};
CellRef wn_cell(const Window* w, int screen_row, int screen_col);
// Whether a save-under window above w overlaps r; when not, w's cells in r
// are the screen's own and may be written straight.
bool covered_in(const Window* w, const Rect& r);

// The stack of shown windows, oldest first.
bool stack_push(Window* w);
void stack_remove(const Window* w);
// Forgets every window without touching the records (init_wfc).
void stack_forget();

// Hardware cursor follows the window's cursor when the window asks for it.
void follow_cursor(const Window* w);

// Moves the text area's rows by count (MV_UP or MV_DOWN); the rows left
// behind are blank in the video attribute. The caller has checked w.
void move_rows(const Window* w, int count, int direction, int video);

// Writes n bytes of text at the cursor (the output rules of v_st). Returns
// the number of cells drawn, -1 when the window, its cursor or its
// attribute is not usable.
int write_text(Window* w, const char* text, int n);
