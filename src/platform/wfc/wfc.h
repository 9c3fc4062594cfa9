// The text window kit: windows with borders, titles and save-under, text
// output, the cursor, screen images, menu fields and a few helpers.
//
// Coordinates are 0-based. A window's row, col, rows and cols give its outer
// rectangle on the 80x25 screen, border included. Its text area is the inside
// of the border less the left and right margins (while margins are on, see
// dim_wn); every output, attribute, cursor and field position is relative to
// the text area's top left cell.
//
// Attributes handed to the kit are logical: the number is passed through the
// map the program installs (install_kit_attributes) to get the video attribute
// byte written into the cell. The kit takes every byte of memory it needs
// through the allocate and release functions the program installs
// (install_kit_memory); a save-under of r x c cells is exactly one request of
// r * c * 2 bytes, so a full-screen save-under is one 4000-byte request.
//
// Layering: shown windows form a stack in the order they were set. A window
// with save-under hides what lies beneath it; output to a window lower in the
// stack that falls under such a window goes into that window's saved cells,
// so it appears when the window is unset. Unsetting windows in any order
// therefore leaves the screen exactly as the remaining windows would show it.
// Windows without save-under only paint the screen. A defined window that is
// not shown draws straight on the screen.
//
// Return values: window and image operations (defs_wn ... repl_wi) return 1
// on success and 0 on failure; output, cursor and field operations return 0
// on success (or a count where noted) and -1 on failure. A call with a window
// off screen, a negative size, a row or column outside its target or an
// unknown attribute fails and writes nothing.
#pragma once

#include <cstddef>

struct MenuField;

// Border kinds of defs_wn.
constexpr int BDR_NONE = 0;
constexpr int BDR_SINGLE = 1;    // single line, codes 218 196 191 179 192 217
constexpr int BDR_DOUBLE = 2;    // double line, codes 201 205 187 186 200 188
constexpr int BDR_REVERSE = 3;   // blank, in the border attribute (logical 2 by default)

// Title places: 1 top left, 2 top centre, 3 top right, 4 to 6 the same on the
// bottom border; 0 no title. A title needs a border.
constexpr int TITLE_NONE = 0;
constexpr int TITLE_TOP_LEFT = 1;
constexpr int TITLE_TOP_CENTRE = 2;
constexpr int TITLE_TOP_RIGHT = 3;
constexpr int TITLE_BOTTOM_LEFT = 4;
constexpr int TITLE_BOTTOM_CENTRE = 5;
constexpr int TITLE_BOTTOM_RIGHT = 6;

// Option bits of a window, bits 0 to 3 (defaults: WN_WRAP only).
constexpr int WN_WRAP = 0x01;       // output past the right edge continues on the next row;
                                    // clear: it is dropped up to the next newline
constexpr int WN_NOSCROLL = 0x02;   // a newline or wrap on the last row never scrolls;
                                    // clear: the rows move up and output goes on
constexpr int WN_KEEP_ATTR = 0x04;  // text output leaves the cells' attributes as they are
constexpr int WN_CSR_FOLLOW = 0x08; // the hardware cursor follows the window's cursor
constexpr int WN_DEFAULT_OPTIONS = WN_WRAP;

// Kit default attributes.
constexpr int KIT_DEFAULT_ATTR = 1;
constexpr int KIT_REVERSE_BORDER_ATTR = 2;

// Direction codes of mv_rws.
constexpr int MV_UP = 6;
constexpr int MV_DOWN = 7;

// One window record, owned by the program. defs_wn fills it with the
// defaults; the program then sets the fields marked "set" and reads those
// marked "read". The fields marked "kit" belong to the kit.
struct Window {
    int row = 0, col = 0, rows = 0, cols = 0;   // outer rectangle (defs_wn, mod_wn, pl_wn)
    int border = BDR_NONE;                      // border kind (defs_wn)
    int border_attr = KIT_DEFAULT_ATTR;         // set: logical attribute of the border
    int attr = KIT_DEFAULT_ATTR;                // set: text attribute (v_att)
    int margin_left = 1, margin_right = 1;      // set
    bool margins_on = true;                     // dim_wn
    const char* title = nullptr;                // set: border title; must outlive the window
    int title_place = TITLE_NONE;               // set
    bool save_under = false;                    // set
    int options = WN_DEFAULT_OPTIONS;           // set: WN_* bits
    MenuField* field = nullptr;                 // set: the menu field shown by v_mf
    int field_row = 0, field_col = 0;           // pl_mfwn: where the field starts
    MenuField* help_lines = nullptr;            // set: help lines of a menu (program's use)
    Window* help_window = nullptr;              // set: where the help lines show (program's use)
    void* user = nullptr;                       // set: one pointer for the program
    unsigned char* image = nullptr;             // set: lent 80x25 character-attribute image (repl_wi)
    void* saved_image = nullptr;                // kit: sav_wi's image; may be kept aside and put back
    bool defined = false;                       // read
    bool shown = false;                         // read
    int csr_row = 0, csr_col = 0;               // read: the window's cursor (mv_csr)
    unsigned char* under = nullptr;             // kit: cells saved beneath while shown
    int under_row = 0, under_col = 0;           // kit: the rectangle those cells came from
    int under_rows = 0, under_cols = 0;
};

// --- set-up --------------------------------------------------------------
// Starts the kit: no window shown (windows still set are forgotten, their
// records untouched), marker lines on. Installed maps and memory stay.
void init_wfc();
// The attribute map: logical attribute -> video attribute byte, or -1 for an
// attribute it does not know. Without one, logical attributes 0-255 are used
// as video attributes. Null puts the default back.
void install_kit_attributes(int (*map)(int logical));
// The kit's memory. release's result is not looked at. Null puts the C++
// heap back.
void install_kit_memory(void* (*allocate)(std::size_t size), int (*release)(void* block));

// --- windows -------------------------------------------------------------
// Defines the record: rectangle, border and every default (attribute 1,
// border attribute 1 or 2 for BDR_REVERSE, margins 1 and 1, no title, no
// save-under, default options, no field, cursor 0,0). The program's `user`
// pointer and a saved image stay. Fails on a shown window, a rectangle not
// wholly on screen, or a border with no inside. Records are not copied
// while shown.
int defs_wn(Window* w, int row, int col, int rows, int cols, int border);
// Shows the window: saves the cells beneath (save-under), clears the inside
// in the text attribute, draws the border and title; the cursor goes to 0,0.
// A window already shown is unset first. Fails when the record is not valid,
// an attribute is unknown, the save cannot be allocated, or 64 windows are
// shown already.
int set_wn(Window* w);
// Takes the window off the screen: with save-under the cells beneath come
// back exactly, in whatever order windows are unset. Fails when not shown.
int unset_wn(Window* w);
// Clears the text area in the text attribute; cursor to 0,0.
int cl_wn(Window* w);
// New rectangle, keeping the border; pl_wn keeps the size. A shown window
// with save-under cannot be moved (fails).
int mod_wn(Window* w, int row, int col, int rows, int cols);
int pl_wn(int row, int col, Window* w);
// 0: margins off (the text area is the whole inside); 1: on.
int dim_wn(int on, Window* w);

// Rows and columns of the text area.
int wn_text_rows(const Window* w);
int wn_text_cols(const Window* w);

// --- screen images -------------------------------------------------------
// sav_wi copies the screen under the window's rectangle into saved_image
// (made by the kit, replacing and releasing any earlier one). unsav_wi puts
// it back where it was taken and releases it. repl_wi puts the window's part
// of the lent 80x25 image (w->image, 4000 bytes) on the screen. These work on
// the screen itself, not through the layering.
int sav_wi(Window* w);
int unsav_wi(Window* w);
int repl_wi(Window* w);

// --- output --------------------------------------------------------------
// Text goes at the cursor in the text attribute; the cursor advances. A
// newline (10) goes to the next row's start, a carriage return (13) to the
// row's start; every other byte is drawn as its code page 437 character.
int v_st(const char* text, Window* w);
// At row, col; col -1 centres the text in the row, -2 ends it at the last column.
int v_plst(int row, int col, const char* text, Window* w);
// Formatted output (at most 2000 characters); returns the count written or -1.
int v_printf(Window* w, const char* format, ...) __attribute__((format(printf, 2, 3)));
int v_ch(int ch, Window* w);
// The character count times from the cursor along the row (v_rw) or down the
// column (v_co), stopping at the text area's edge: nothing wraps or scrolls.
// The cursor ends after the last one.
int v_rw(int ch, int count, Window* w);
int v_co(int ch, int count, Window* w);
// The text attribute for later output.
int v_att(int attr, Window* w);
// Sets attributes, leaving the characters: scope 0 the cell at the cursor,
// 1 the rest of the cursor's row, 2 the cursor's row, 3 the rows from the
// cursor's row down, 4 the whole text area.
constexpr int SCOPE_CELL = 0, SCOPE_ROW_REST = 1, SCOPE_ROW = 2, SCOPE_ROWS_DOWN = 3, SCOPE_WINDOW = 4;
int v_natt(int attr, int scope, Window* w);
// Moves the text area's rows count rows up (MV_UP) or down (MV_DOWN); the
// rows left behind are blank in the text attribute.
int mv_rws(int count, int direction, Window* w);

// --- reading -------------------------------------------------------------
// Copies count cells from the cursor along the row (0: to the row's end):
// mode 0 the characters, terminated (the buffer holds count + 1 bytes, 81 for
// count 0); mode 1 character and video attribute pairs (2 * count bytes, 160
// for count 0). Returns the number of cells copied, -1 on failure.
int v_mova(char* buffer, Window* w, int count, int mode);
// The video attribute of the cell at the cursor, -1 on failure.
int vo_att(Window* w);

// --- cursor --------------------------------------------------------------
// mv_csr moves the window's cursor; mv_cs also puts the hardware cursor there.
int mv_csr(int row, int col, Window* w);
int mv_cs(int row, int col, Window* w);
// pl_csr shows the hardware cursor at the window's cursor; rd_csr takes the
// hardware cursor's position as the window's cursor (fails outside the text area).
int pl_csr(Window* w);
int rd_csr(Window* w);
void csr_hide();

// --- menu fields ---------------------------------------------------------
// Up to `rows` text rows of up to `width` characters (longer texts are cut).
// `top` and `left` are the first visible row and column; `disp_width` is how
// many columns of each row v_mf shows (width at first).
struct MenuField {
    int rows = 0, width = 0;
    int count = 0;                  // rows in use, 0..rows-1 hold texts
    int top = 0, left = 0;
    int disp_width = 0;
    char* text = nullptr;           // kit: rows * (width + 1) bytes
};
// A new field (reuse null), or `reuse` released and made anew. Null when
// rows or width is not positive, width is above 255, or memory runs out.
MenuField* mf_def(MenuField* reuse, int rows, int width);
// Replaces row `row` (or appends with -1 or row == count).
int mf_rwrpl(const char* text, int row, MenuField* f);
// Inserts before row `row` (-1 or row == count appends); fails when full.
int mf_rwins(const char* text, int row, MenuField* f);
// The text of a row, null for a missing row.
const char* mf_rwp(int row, const MenuField* f);
// Empties the field (count 0, top and left 0).
int mf_clr(MenuField* f);
// Releases the field; null is ignored.
void mf_free(MenuField* f);
// Draws w->field in the window from (field_row, field_col), rows top on,
// disp_width columns from left; rows past the field's end are blank.
int v_mf(Window* w);
int pl_mfwn(int row, int col, Window* w);
// Moves the window's cursor over the field shown in it by the positive scan
// code (72 Up, 80 Down, 71 Home, 79 End, 73 PgUp, 81 PgDn, 75 Left, 77
// Right) count times, scrolling top or left to keep it visible. Does not
// draw. Returns 0 when it moved, 1 when it was already at the limit, -1 on
// failure.
int k_vcom(int scan, int count, Window* w);
// The marker lines at both ends of a field shown with v_mf: a line of 196
// in the row just above the field's first row and just below its last.
bool mf_markers();
void set_mf_markers(bool on);

// --- other ---------------------------------------------------------------
void bell();
int rd_mode();
// The code of the key waiting, left waiting; 0 when none.
int ki_chk();
// In place; both return the text.
char* upper_st(char* text);
char* strip_wh(char* text);
