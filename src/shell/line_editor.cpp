// The line editor: its two records, the active editor, edit_start and the
// keys of edit_key.
#include <cstdio>

#include "platform/keyboard/keys.h"
#include "platform/wfc/wfc.h"
#include "shell/attributes.h"
#include "shell/draw.h"
#include "shell/edit_record.h"
#include "shell/line_editor.h"
#include "shell/messages.h"
#include "shell/screen_layout.h"

namespace {

EditRecord shared_record;    // every status-window prompt
EditRecord command_record;   // the DOS command
EditRecord* active = nullptr;


constexpr int K_ALT_U = -22;
constexpr int K_ALT_A = -30;
constexpr int K_ALT_S = -31;
constexpr int K_ALT_D = -32;
constexpr int K_ALT_F = -33;

bool printable(int key) { return key >= 32 && key <= 126; }

Window* editor_window() { return command_window()->shown ? command_window() : status_window(); }

// A line may not reach this many characters less the column where it
// starts, counted from the window's own first column (the status window's
// is screen column 3, after its margin): 70 characters fit after
// "COMMAND>", 67 after "  STARNAME ".
constexpr int line_room = 79;

bool too_long(const EditRecord* r, int new_length) { return new_length >= line_room - r->start; }

// Writes as much of text as fits before the window's end (a write past it
// would wrap and scroll the row).
void write_fitting(int attr, const char* text, Window* w)
{
    char fits[edit_text_size];
    const int room = wn_text_cols(w) - w->csr_col;
    std::snprintf(fits, sizeof fits, "%.*s", room > 0 ? room : 0, text);
    write_in_attr(attr, fits, w);
}

// Draws the line from its start column to the end of the row and puts the
// record's cursor after the text before it. A line that would push the
// cursor past the window's last column is shown without as many of its
// first characters (the status window's margin leaves less room than the
// rule allows); the prompt before the line stays where it is.
void show_line(EditRecord* r, Window* w)
{
    const int last_col = wn_text_cols(w) - 1;
    int hidden = r->start + r->before - last_col;
    if (hidden < 0) hidden = 0;
    if (hidden > r->before) hidden = r->before;   // a prompt that fills the row
    mv_csr(0, r->start, w);
    write_fitting(ATTR_STATUS, r->text + hidden, w);
    write_fitting(ATTR_STATUS, r->text + r->after, w);
    while (w->csr_col <= last_col) write_char_in_attr(ATTR_STATUS, ' ', w);
    r->column = r->start + r->before - hidden;
}

void type_char(EditRecord* r, int key, Window* w)
{
    if (!r->editing) {
        line_clear(r);
        r->start = r->column = w->csr_col;
        mv_csr(0, r->column, w);
        v_rw(' ', wn_text_cols(w) - r->column, w);   // the offered text goes
    }
    const bool over = r->kind == prompt_date_range && after_length(r) > 0;
    if (too_long(r, line_length(r) + (over ? 0 : 1))) {
        post_message(904);
        return;
    }
    line_append(r, static_cast<char>(key));
    if (over) line_delete(r);
    r->editing = true;
    show_line(r, w);
}

// Left and Right while the record holds no edit: the command window lets
// them go on to the browser, the status window swallows them.
int not_editing_move(Window* w) { return w == command_window() ? 0 : 1; }

}  // namespace

EditRecord* status_editor() { return &shared_record; }
EditRecord* command_editor() { return &command_record; }

EditRecord* active_editor() { return active; }

void set_active_editor(EditRecord* record)
{
    // A status-window prompt that is abandoned leaves the status line blank
    // for the status text or the next prompt.
    if (active == &shared_record && record != active) cl_wn(status_window());
    active = record;
}

void end_editor() { set_active_editor(nullptr); }

int prompt_kind(const EditRecord* record) { return record->kind; }
void set_prompt_kind(EditRecord* record, int kind) { record->kind = kind; }

int editor_column(const EditRecord* record) { return record->column; }
bool editor_holds_edit(const EditRecord* record) { return record->editing; }
const char* editor_before(const EditRecord* record) { return record->text; }
const char* editor_after(const EditRecord* record) { return record->text + record->after; }

void edit_start(EditRecord* r, const char* initial, Window* w)
{
    // An offered text is cut to what could have been typed in its place.
    char offered[edit_text_size];
    const int room = line_room - 1 - w->csr_col;
    std::snprintf(offered, sizeof offered, "%.*s", room > 0 ? room : 0, initial);
    line_set(r, offered);
    r->editing = true;
    r->start = r->column = w->csr_col;
    write_fitting(ATTR_OFFERED, r->text + r->after, w);
    mv_cs(0, r->column, w);

    const int key = read_key();
    push_back_key(key);
    if (r->kind == prompt_date_range && key != K_ESC) {
        v_natt(ATTR_STATUS, 2, w);
    } else if (!printable(key) && key != K_ESC) {
        v_natt(ATTR_STATUS, 1, w);
    } else {
        r->editing = false;
    }
}

int edit_key(EditRecord* r, int key)
{
    Window* w = editor_window();
    switch (key) {
    case K_BACKSPACE:
        if (line_backspace(r)) show_line(r, w);
        break;
    case K_DEL:
        if (line_delete(r)) show_line(r, w);
        break;
    case K_LEFT:
        if (!r->editing) return not_editing_move(w);
        if (line_left(r)) show_line(r, w);
        break;
    case K_RIGHT:
        if (!r->editing) return not_editing_move(w);
        if (line_right(r)) show_line(r, w);
        break;
    case K_HOME:
        if (!r->editing) return 0;
        if (line_home(r)) show_line(r, w);
        break;
    case K_END:
        if (!r->editing) return 0;
        if (line_end(r)) show_line(r, w);
        break;
    case K_TAB: case K_SHIFT_TAB:
    case K_ALT_F: case K_ALT_D: case K_ALT_S: case K_ALT_A: case K_ALT_U:
        // The menus stay reachable under a status-window prompt.
        if (w != command_window()) return 0;
        bell();
        break;
    default:
        if (!printable(key)) return 0;
        type_char(r, key, w);
        break;
    }
    if (line_length(r) == 0) r->editing = false;
    mv_csr(0, r->column, w);
    return 1;
}

void open_status_prompt(int kind, const char* text, const char* initial)
{
    EditRecord* r = status_editor();
    set_active_editor(r);
    set_prompt_kind(r, kind);
    Window* w = status_window();
    cl_wn(w);
    v_st(text, w);
    edit_start(r, initial, w);
}
