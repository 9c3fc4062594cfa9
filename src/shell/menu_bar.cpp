// The menu bar with its hot letters, and the opening of a pull-down over it.
#include "shell/menus.h"

#include "platform/wfc/wfc.h"
#include "shell/attributes.h"
#include "shell/draw.h"
#include "shell/screen_layout.h"

namespace {

// The menu's name is highlighted over this many cells of the bar.
constexpr int bar_highlight_width = 9;
// Width the fields are defined with; menu swaps disp_width for its own layout while it runs and
// then puts the old value back.
constexpr int field_width = 80;

// A menu field holding the texts of a null-ended list, or null.
MenuField* field_of(const char* const* texts, int count)
{
    // count sizes the field, and the loop below ends at the null entry or at count, whichever
    // comes first.
    MenuField* f = mf_def(nullptr, count, field_width);
    if (!f) return nullptr;
    for (int i = 0; i < count && texts[i]; ++i) mf_rwrpl(texts[i], -1, f);
    return f;
}

}  // namespace

// For "S%elect" at column 3, S goes to 3 and "%" to 4, leaving the cursor at 5. It steps back to
// 3, gives S the attribute, and moves to 4, where "e" replaces the "%".
int draw_hot_text(int attr, const char* text, Window* w)
{
    for (const char* p = text; *p; ++p) {
        if (v_ch(static_cast<unsigned char>(*p), w) != 0) return -1;
        if (*p != '%') continue;
        const int row = w->csr_row, col = w->csr_col;
        // The marked character must stand two columns back on the same row, so a "%" without one
        // there ends the drawing.
        if (col < 2 || mv_csr(row, col - 2, w) != 0) return -1;
        v_natt(attr, 0, w);
        mv_csr(row, col - 1, w);
    }
    return 0;
}

void draw_menu_bar()
{
    Window* bar = menu_bar_window();
    mv_csr(0, 0, bar);
    draw_hot_text(ATTR_MENU, menu_bar_text, bar);
}

namespace {

// Runs menu on the window with fields made of the item and help texts; with
// a bar column, over the menu bar overlay with the menu's name highlighted.
int run_menu_fields(Window* menu_window, const char* const* items, const char* const* help, int bar_col,
                    int item_count, int item_width)
{
    MenuField* item_field = field_of(items, item_count);
    MenuField* help_field = help ? field_of(help, item_count) : nullptr;
    if (!item_field || (help && !help_field)) {
        mf_free(item_field);
        mf_free(help_field);
        return -1;
    }
    menu_window->field = item_field;
    menu_window->help_lines = help_field;

    Window* overlay = menu_bar_overlay();
    const bool overlaid = bar_col >= 0 && set_wn(overlay) == 1;
    if (overlaid) {
        mv_csr(0, 0, overlay);
        draw_hot_text(ATTR_MENU, menu_bar_text, overlay);
        set_attr_run(0, bar_col, bar_highlight_width, ATTR_MENU_HIGHLIGHT, overlay);
    }

    const int result = menu(menu_window, item_count, item_width, 1, 1);

    menu_window->field = nullptr;
    menu_window->help_lines = nullptr;
    mf_free(item_field);
    mf_free(help_field);
    if (overlaid) unset_wn(overlay);
    return result;
}

}  // namespace

int open_menu(Window* menu_window, const char* const* items, const char* const* help, int bar_col,
              int item_count, int item_width)
{
    return run_menu_fields(menu_window, items, help, bar_col, item_count, item_width);
}

int open_pop_up_menu(Window* menu_window, const char* const* items, const char* const* help, int item_count,
                     int item_width)
{
    return run_menu_fields(menu_window, items, help, -1, item_count, item_width);
}

int open_pull_down(int which)
{
    const MenuTable& t = menu_table(which);
    return open_menu(menu_window(which), t.items, t.help, t.bar_col, menu_item_count(which), t.item_width);
}
