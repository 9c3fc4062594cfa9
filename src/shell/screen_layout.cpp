// The table of the fixed windows, and set_up_screen, which defines them and
// paints the screen.
#include "shell/screen_layout.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/dos/dos_env.h"
#include "platform/dos/dos_path.h"
#include "platform/video/screen.h"
#include "platform/wfc/wfc.h"
#include "shell/attributes.h"
#include "shell/draw.h"
#include "shell/far_heap.h"
#include "shell/help_file.h"
#include "shell/menus.h"
#include "shell/program_end.h"

namespace {

// Indexes both layouts and windows, so a new id needs a layouts row at the same place, before
// window_count. W_WHOLE stays first because set_up_screen defines it alone and then loops from the
// next id.
enum WindowId {
    W_WHOLE, W_TITLE, W_TREE_LABEL, W_FILE_LABEL, W_TREE_HEADER, W_FILE_HEADER, W_TREE, W_FILE,
    W_SORT_LINE, W_STATUS, W_MENU_BAR, W_HISTORY, W_HISTORY_DETAIL, W_RESULTS_LABEL,
    W_RESULTS_HEADER, W_RESULTS, W_HELP_LINE, W_COMMAND, W_MENU_BAR_OVERLAY, W_DRIVE_SPACE,
    window_count
};

constexpr char history_title[] = "[ \x18/\x19, +/-, ESC ]";

// The rows of layouts fill these members by position, so swapping two ints here still compiles but
// changes what the rows mean.
struct WindowLayout {
    int row, col, rows, cols;
    int border, border_attr;
    int attr;
    int margin_left, margin_right;
    // Set for the pop-ups that cover other windows. The history detail goes without, since it lies
    // inside the history window, whose own saved area already includes it.
    bool save_under;
    bool shown_at_start;
    // Replaces the default options rather than adding to them: the tree and file rows give
    // WN_NOSCROLL without plain.
    int options;
    const char* title;
    int title_place;
};

constexpr int plain = WN_DEFAULT_OPTIONS;
constexpr int k1 = ATTR_KIT_DEFAULT;

// Indexed by WindowId.
constexpr WindowLayout layouts[window_count] = {
    {0, 0, 25, 80, BDR_NONE, k1, ATTR_BACKGROUND, 0, 0, false, true, plain, nullptr, TITLE_NONE},
    {0, 0, 3, 80, BDR_NONE, k1, k1, 0, 0, false, true, plain, nullptr, TITLE_NONE},
    {2, 2, 1, 30, BDR_NONE, k1, ATTR_STATUS, 0, 0, false, true, plain, nullptr, TITLE_NONE},
    {2, 35, 1, 43, BDR_NONE, k1, ATTR_STATUS, 0, 0, false, true, plain, nullptr, TITLE_NONE},
    {3, 2, 1, 30, BDR_NONE, k1, ATTR_MARK, 0, 0, false, true, plain, nullptr, TITLE_NONE},
    {3, 35, 1, 44, BDR_NONE, k1, ATTR_BACKGROUND, 0, 0, false, true, plain, nullptr, TITLE_NONE},
    {4, 0, 18, 34, BDR_NONE, k1, k1, 0, 0, false, true, WN_NOSCROLL, nullptr, TITLE_NONE},
    {4, 33, 18, 47, BDR_NONE, k1, k1, 1, 0, false, true, WN_NOSCROLL | WN_KEEP_ATTR, nullptr, TITLE_NONE},
    {22, 35, 1, 44, BDR_NONE, k1, ATTR_BACKGROUND, 0, 0, false, true, plain, nullptr, TITLE_NONE},
    {23, 0, 1, 80, BDR_NONE, k1, ATTR_STATUS, 3, 0, false, true, plain, nullptr, TITLE_NONE},
    {24, 0, 1, 80, BDR_NONE, k1, k1, 0, 0, false, true, plain, nullptr, TITLE_NONE},
    {4, 37, 8, 42, BDR_SINGLE, ATTR_HISTORY, ATTR_HISTORY, 0, 0, true, false, plain, history_title,
     TITLE_BOTTOM_RIGHT},
    {7, 38, 4, 40, BDR_NONE, k1, ATTR_HISTORY, 0, 0, false, false, plain, nullptr, TITLE_NONE},
    {2, 2, 1, 30, BDR_NONE, k1, ATTR_STATUS, 0, 0, true, false, plain, nullptr, TITLE_NONE},
    {3, 0, 1, 34, BDR_NONE, k1, k1, 0, 0, true, false, plain, nullptr, TITLE_NONE},
    {4, 0, 18, 34, BDR_NONE, k1, k1, 2, 0, true, false, plain, nullptr, TITLE_NONE},
    {23, 0, 1, 80, BDR_NONE, k1, ATTR_STATUS, 3, 0, true, false, plain, nullptr, TITLE_NONE},
    {23, 0, 1, 80, BDR_NONE, k1, ATTR_STATUS, 0, 0, true, false, plain | WN_CSR_FOLLOW, nullptr, TITLE_NONE},
    {24, 0, 1, 80, BDR_NONE, k1, k1, 0, 0, true, false, plain, nullptr, TITLE_NONE},
    {14, 21, 9, 34, BDR_DOUBLE, ATTR_MENU, ATTR_MENU, 1, 1, true, false, plain, " Drive Space: ",
     TITLE_TOP_CENTRE},
};

// The accessors below hand out addresses in this static array, so they stay valid for the whole
// run, but a window has its place and attributes only after define_window.
Window windows[window_count];
int video_mode_at_start = 3;
// Stays at 07 hex, light grey on black, when vo_att gives a negative value in set_up_screen.
int screen_attribute_at_start = 0x07;

// Defines one window of the table; sets it when it is shown at start.
void define_window(int id)
{
    const WindowLayout& s = layouts[id];
    Window* w = &windows[id];
    // defs_wn sets up the window first, then the table's values go over it; set_wn comes last so
    // that the window appears with them.
    defs_wn(w, s.row, s.col, s.rows, s.cols, s.border);
    w->border_attr = s.border_attr;
    w->attr = s.attr;
    w->margin_left = s.margin_left;
    w->margin_right = s.margin_right;
    w->save_under = s.save_under;
    w->options = s.options;
    w->title = s.title;
    w->title_place = s.title_place;
    if (s.shown_at_start) set_wn(w);
}

// Opens the help file: along the search path, else beside the program or in
// the installed data directory, else in "\OVX" of the start drive, where the
// installer (ovxcat init) leaves a copy with the catalogs.
void open_help_file()
{
    char name[DOS_PATH_MAX + 1];
    std::snprintf(name, sizeof name, "%s", help_file_name);
    std::string host;
    // The tests run left to right, so help_open is tried only with a resolved host path; a failure
    // in any of them moves on to the next place.
    if (find_on_path(name, sizeof name) && dos_host_path(name, &host) == 0 && help_open(host.c_str()) == 0)
        return;
    char beside[4096];
    if (find_help_beside_program(beside, sizeof beside) == 0 && help_open(beside) == 0)
        return;
    std::snprintf(name, sizeof name, "\\OVX\\%s", help_file_name);
    DosPath installed;
    // The result is dropped because set_up_screen asks help_is_open afterwards.
    if (dos_resolve(name, &installed) == 0 && installed.exists && !installed.is_dir)
        help_open(installed.host.c_str());
}

// The screen without a help file: title, rule, labels and status text by hand.
void draw_plain_background()
{
    // Positions count from each window's corner: row 0, column 5 of the title is the same on
    // screen, while 0, 0 of the tree label is screen row 2, column 2.
    v_plst(0, 5, "The ORVANEX", title_window());
    draw_runs(title_window(), 1, 0, "80\xC4");
    v_plst(0, 0, "  Directory Tree for Drive ", tree_label_window());
    v_plst(0, 0, " Files in: ", file_label_window());
    write_status_text();
}

// Page 1 of the help file as the whole screen image; ends the program when
// the page cannot be read in full.
void draw_background_page()
{
    auto* page = static_cast<std::uint8_t*>(far_alloc(help_page_size));
    // call_shut_down does not return, so an incomplete page is never painted.
    if (help_background(page) != 0) call_shut_down(help_corrupted_text);
    Window* whole = whole_screen_window();
    whole->image = page;
    repl_wi(whole);
    // The window only borrows the page for repl_wi; clearing the pointer before far_free leaves it
    // no address of released memory.
    whole->image = nullptr;
    far_free(page);
}

}  // namespace

Window* whole_screen_window() { return &windows[W_WHOLE]; }
Window* title_window() { return &windows[W_TITLE]; }
Window* tree_label_window() { return &windows[W_TREE_LABEL]; }
Window* file_label_window() { return &windows[W_FILE_LABEL]; }
Window* tree_header_window() { return &windows[W_TREE_HEADER]; }
Window* file_header_window() { return &windows[W_FILE_HEADER]; }
Window* tree_window() { return &windows[W_TREE]; }
Window* file_window() { return &windows[W_FILE]; }
Window* sort_line_window() { return &windows[W_SORT_LINE]; }
Window* status_window() { return &windows[W_STATUS]; }
Window* menu_bar_window() { return &windows[W_MENU_BAR]; }
Window* history_window() { return &windows[W_HISTORY]; }
// Fits inside the history border: that window's columns 37 to 78 less one on each side give 38 to
// 77, and rows 7 to 10 are the last four above its bottom line.
Window* history_detail_window() { return &windows[W_HISTORY_DETAIL]; }
Window* results_label_window() { return &windows[W_RESULTS_LABEL]; }
Window* results_header_window() { return &windows[W_RESULTS_HEADER]; }
Window* results_window() { return &windows[W_RESULTS]; }
Window* help_line_window() { return &windows[W_HELP_LINE]; }
Window* command_window() { return &windows[W_COMMAND]; }
Window* menu_bar_overlay() { return &windows[W_MENU_BAR_OVERLAY]; }
Window* drive_space_window() { return &windows[W_DRIVE_SPACE]; }

int start_video_mode() { return video_mode_at_start; }
int start_screen_attribute() { return screen_attribute_at_start; }

void write_status_text()
{
    // v_st writes from the window's cursor, so the cursor goes home first; a repeated call then
    // overwrites the text instead of following it.
    mv_csr(0, 0, status_window());
    v_st(status_text, status_window());
}

void set_up_screen()
{
    Window* whole = &windows[W_WHOLE];
    // Mode, cursor and attribute are read through a temporary full-screen definition before
    // anything is painted; define_window then replaces it and clears the screen.
    video_mode_at_start = rd_mode();
    // The cursor and the attribute of the screen as the program found it.
    defs_wn(whole, 0, 0, screen_rows, screen_cols, BDR_NONE);
    whole->margin_left = whole->margin_right = 0;
    rd_csr(whole);
    const int attr = vo_att(whole);
    if (attr >= 0) screen_attribute_at_start = attr;
    define_window(W_WHOLE);   // attribute 38: setting it clears the screen
    csr_hide();

    for (int id = W_WHOLE + 1; id < window_count; ++id) define_window(id);
    // The field has 250 rows while the window shows 18, so the file list can be longer than the
    // screen.
    file_window()->field = mf_def(file_window()->field, file_field_rows, file_field_width);
    set_mf_markers(false);
    define_menu_windows();

    open_help_file();
    if (help_is_open())
        draw_background_page();
    else
        draw_plain_background();
    // Follows the background because the help page covers all 25 rows, the menu bar's included;
    // sav_wi comes last so that the saved image holds both.
    draw_menu_bar();
    sav_wi(whole);
}
