// The archive configuration form: opening, its key loop and closing.
#include "catalog/catalog.h"
#include "catalog/config_store.h"
#include "config/config.h"
#include "config/config_internal.h"
#include "config/form_fields.h"
#include "platform/keyboard/keys.h"
#include "platform/wfc/wfc.h"
#include "shell/attributes.h"
#include "shell/draw.h"
#include "shell/help.h"
#include "shell/messages.h"
#include "shell/program_state.h"
#include "shell/screen_layout.h"

namespace {

// Counts the changes stored during one visit to the form; open_form sets it back to 0.
int changes = 0;
bool (*null_area_check)() = nullptr;

Window form;
Window screen_image;   // the whole screen as it was before the form

const char key_line[] = "   Tab to select.     Enter to edit.     F1 for help.       Esc to return.     ";

void draw_form() {
    const auto text = [](int row, int col, const char* s) {
        mv_csr(row, col, &form);
        write_in_attr(ATTR_FORM_TEXT, s, &form);
    };
    text(1, 28, "Archive Configuration");
    text(3, 16, "General");
    text(3, 51, "Archive Storage");
    text(11, 16, "Schedule");
    text(11, 50, "Archive Retrieval");
    // A line of 21 characters under each of the four headings, one row below its text.
    for (int row : {4, 12})
        for (int col : {9, 48}) {
            mv_csr(row, col, &form);
            v_att(ATTR_FORM_TEXT, &form);
            v_rw(0xC4, 21, &form);
        }
    for (int f = 0; f < form_field_count; ++f) {
        const FieldPlace& p = field_place(static_cast<FormField>(f));
        mv_csr(p.row, p.label_col, &form);
        write_in_attr(ATTR_FORM_TEXT, p.label, &form);
        show_field(static_cast<FormField>(f), &form, false);
    }
}

// The order matters: the message window is cleared before the screen is saved, so that closing the
// form does not bring its picture back, and the key line is written only after the save, so that
// the old top row returns.
void open_form() {
    changes = 0;
    defs_wn(&form, 2, 0, 21, 80, BDR_NONE);
    form.margin_left = form.margin_right = 0;
    form.attr = ATTR_FORM_TEXT;
    form.options = WN_NOSCROLL;
    clear_message();
    defs_wn(&screen_image, 0, 0, 25, 80, BDR_NONE);
    sav_wi(&screen_image);
    Window* bar = menu_bar_window();
    v_plst(0, 0, key_line, bar);
    set_attr_run(0, 0, 80, ATTR_STATUS, bar);
    set_wn(&form);
    cl_wn(&form);
    draw_form();
}

// Undoes open_form in reverse, the form first and then the saved screen; the hand-over comes last,
// with the old screen already back.
void close_form() {
    unset_wn(&form);
    unsav_wi(&screen_image);
    hand_over_configuration();
}

void show_help_line(FormField field) {
    Window* w = status_window();
    cl_wn(w);
    v_plst(0, 0, field_place(field).help_line, w);
}

// Enter: the field's edit action under the workstation lock, on the record
// as it is on disk now.
void edit_under_lock(FormField field) {
    // Without the lock nothing is read or edited, and the form stays as it was.
    if (!lock_catalog()) {
        post_message(714);
        return;
    }
    reread_configuration();
    // A cancelled edit returns here in the same way as a stored one, so the files are reopened and
    // the lock is given up on both paths.
    edit_field(field, &form);
    reopen_catalog_file(file_workstation);
    reopen_catalog_file(file_workstation_index);
    unlock_catalog();
    // What another program stored meanwhile shows too.
    for (int f = 0; f < form_field_count; ++f) show_field(static_cast<FormField>(f), &form, false);
}

}  // namespace

int config_changed() { return changes; }
void count_config_change() { ++changes; }
void reset_config_changed() { changes = 0; }
void install_null_area_check(bool (*changed)()) { null_area_check = changed; }

// The current field is drawn highlighted while a key is awaited and plain again before the key
// acts, so that at most one field is ever marked. Moves follow the neighbours in the field table,
// not screen positions worked out here.
void archive_configuration() {
    open_form();
    FormField current = f_archive_id;
    for (;;) {
        show_field(current, &form, true);
        show_help_line(current);
        const int key = read_key();
        csr_hide();
        show_field(current, &form, false);
        // The first key after a message closes it. Esc is used up by that, so leaving the form
        // takes a second Esc; any other key also does its usual work.
        if (message_shown()) {
            clear_message();
            if (key == K_ESC) continue;
        }
        const FieldPlace& p = field_place(current);
        switch (key) {
        case K_TAB:
        case K_RIGHT: current = p.right; break;
        case K_SHIFT_TAB:
        case K_LEFT: current = p.left; break;
        case K_DOWN: current = p.down; break;
        case K_UP: current = p.up; break;
        case K_HOME: current = f_archive_id; break;
        case K_END: current = f_auto_command; break;
        case K_ENTER: edit_under_lock(current); break;
        case K_F1: show_help(p.help_context); break;
        case K_ESC:
            close_form();
            return;
        default: bell(); break;
        }
        // Reached after each key except an Esc, which either continues the loop or returns above.
        if (null_check() && null_area_check && null_area_check()) post_message(933);
    }
}
