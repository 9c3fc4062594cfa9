// menu: the pull-down's key loop with its highlight and help line.
#include <cctype>

#include "platform/keyboard/keys.h"
#include "platform/video/screen.h"
#include "platform/wfc/wfc.h"
#include "shell/alt_keys.h"
#include "shell/attributes.h"
#include "shell/draw.h"
#include "shell/menus.h"

namespace {

constexpr int K_CTRL_F = 6;
constexpr int K_PAD_STAR = -55;

// Keys that end the menu at once and are returned as they are.
bool ends_menu(int key)
{
    // Function key codes are negative and run downwards, so K_F1 is the upper end of the range and
    // K_F10 the lower.
    if (key <= K_F1 && key >= K_F10) return true;
    switch (key) {
    case K_LEFT: case K_RIGHT: case K_GREY_PLUS: case K_GREY_MINUS:
    case K_SHIFT_GREY_PLUS: case K_SHIFT_GREY_MINUS: case K_TAB: case K_SHIFT_TAB:
    case '*': case '+': case '-': case '/': case K_PAD_STAR:
        return true;
    default:
        return false;
    }
}

// Whether the last menu ended on a key of ends_menu: its result is then a
// key code, even where it looks like an item number (Tab is 9).
bool ended_by_key = false;

bool moves_highlight(int key)
{
    return key == K_UP || key == K_DOWN || key == K_HOME || key == K_END || key == K_PGUP || key == K_PGDN;
}

// State of one run of menu. The highlighted item is not stored: it follows from the window cursor
// and the field's scroll position, so moving either one changes what current returns.
struct MenuRun {
    Window* w;
    MenuField* f;
    int count, width, columns;

    int current() const
    {
        // With width 10 and two columns, a cursor at row 1, column 10 of an unscrolled field gives
        // 10/10 + 2*1 + 1 = item 4.
        return (f->left + w->csr_col) / width + columns * (f->top + w->csr_row) + 1;
    }
    bool highlight(int attr) const
    {
        // With several columns the last cell of an item stays plain, which keeps neighbouring
        // items apart.
        return set_attr_run(w->csr_row, w->csr_col, columns > 1 ? width - 1 : width, attr, w) == 0;
    }
    void show_help_line() const
    {
        Window* hw = w->help_window;
        if (!w->help_lines || !hw || !hw->shown) return;
        const char* line = mf_rwp(current() - 1, w->help_lines);
        // Clearing first keeps the end of a longer help line from showing behind a shorter one.
        cl_wn(hw);
        v_plst(0, 0, line ? line : "", hw);
    }
    // The highlight on item n (1 up), scrolling the field to show it.
    void place(int n)
    {
        // Scrolls no further than needed. With three text rows, one column and top 0, item 7 is on
        // row 6, so top becomes 6 - 3 + 1 = 4 and the cursor lands on window row 2.
        const int rows = wn_text_rows(w);
        int row = (n - 1) / columns;
        if (row < f->top) f->top = row;
        if (row >= f->top + rows) f->top = row - rows + 1;
        mv_csr(row - f->top, width * ((n - 1) % columns), w);
    }
    // The first character of each visible item in lower case, by item number.
    template <typename Visit>
    void each_visible(Visit visit) const
    {
        // Items scrolled out of view are not visited, so a letter cannot pick them. Numbers rise
        // along the walk, so the first one above count ends it.
        const int rows = wn_text_rows(w);
        for (int r = f->top; r < f->top + rows; ++r)
            for (int c = 0; c < columns; ++c) {
                const int n = r * columns + c + 1;
                if (n > count) return;
                const char* text = mf_rwp(n - 1, f);
                if (text) visit(n, std::tolower(static_cast<unsigned char>(text[0])));
            }
    }
};

}  // namespace

bool menu_ended_by_key() { return ended_by_key; }

// Needs w->field filled with the items beforehand, and a help window whenever help_lines is set.
// Enter returns the current item and an Alt-letter the item it picks, while a plain letter just
// moves the highlight.
int menu(Window* w, int item_count, int item_width, int columns, int first_item)
{
    // Cleared before the first return, so a failed call does not leave the answer of the menu
    // before it.
    ended_by_key = false;
    MenuField* f = w->field;
    // Returns directly because nothing has been changed yet; from the saving below onwards every
    // exit has to go through finish.
    if (!f || item_count < 1 || item_width < 1 || columns < 1) return -1;
    const int saved_width = f->disp_width;
    const bool saved_markers = mf_markers();
    int cursor_row, cursor_col;
    screen_cursor(&cursor_row, &cursor_col);
    // One field row is made as wide as one row of items, the layout that current and place reckon
    // with.
    f->disp_width = item_width * columns;
    set_mf_markers(false);
    MenuRun run{w, f, item_count, item_width, columns};

    // Serves a failure half way through the set-up as well as a normal end: it takes down just the
    // windows that are shown, then restores the field width, the markers and the screen cursor.
    auto finish = [&](int result) {
        if (w->shown) unset_wn(w);
        if (w->help_window && w->help_window->shown) unset_wn(w->help_window);
        f->disp_width = saved_width;
        set_mf_markers(saved_markers);
        screen_move_cursor(cursor_row, cursor_col);
        return result;
    };

    if (set_wn(w) != 1) return finish(-1);
    f->top = 0;
    f->left = 0;
    if (w->help_lines && (!w->help_window || set_wn(w->help_window) != 1)) return finish(-1);
    run.place(first_item < 1 || first_item > item_count ? 1 : first_item);
    v_mf(w);
    csr_hide();
    if (!run.highlight(ATTR_MENU_HIGHLIGHT)) return finish(-1);
    run.show_help_line();

    for (;;) {
        const int key = read_key();
        // Tested before the letters, so "*", "+", "-" and "/" close the menu even if an item
        // begins with one of them.
        if (ends_menu(key)) {
            ended_by_key = true;
            return finish(key);
        }
        if (key == K_ENTER) return finish(run.current());
        if (key == K_ESC || key == K_CTRL_F) return finish(0);

        int target = 0;
        if (moves_highlight(key)) {
            const int before = run.current();
            const int scan = -key;
            // When Up or Down gives 1, a second command follows, End after Up or Home after Down,
            // which carries the highlight round to the other end.
            if (k_vcom(scan, 1, w) == 1 && (key == K_UP || key == K_DOWN))
                k_vcom(key == K_UP ? -K_END : -K_HOME, 1, w);
            const int after = run.current();
            // Back where it was, to redraw the old item normally.
            run.place(before);
            target = after;
        } else if (key < 0) {
            const int letter = letter_of_alt_code(key);
            int chosen = 0;
            // The first visible match wins and is returned without Enter. In the Utility menu
            // Alt-F picks "Forget tape", item 5, not "Format tape", item 7.
            if (letter >= 0)
                run.each_visible([&](int n, int first) { if (!chosen && first == letter) chosen = n; });
            if (!chosen) {
                bell();
                continue;
            }
            run.highlight(w->attr);
            run.place(chosen);
            run.highlight(ATTR_MENU_HIGHLIGHT);
            return finish(chosen);
        } else {
            const int typed = std::tolower(key & 0xFF);
            // Here the last visible match wins, since target is overwritten at each one: a plain
            // "f" in the Utility menu moves to item 7.
            run.each_visible([&](int n, int first) { if (first == typed) target = n; });
            if (!target) {
                bell();
                continue;
            }
        }
        // The old item loses its highlight while the cursor is still on it. Only then does place
        // move on, perhaps scrolling, and the field is redrawn before the new item is highlighted.
        run.highlight(w->attr);
        run.place(target);
        v_mf(w);
        run.highlight(ATTR_MENU_HIGHLIGHT);
        run.show_help_line();
        csr_hide();
    }
}
