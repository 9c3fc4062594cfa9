// The screen "Protected Disk Volumes": the protected drives in the order of
// their protection numbers, with insertion, removal and printing.
#include <cstdio>

#include "browser/browser.h"
#include "catalog/catalog.h"
#include "catalog/config_store.h"
#include "config/config.h"
#include "config/config_internal.h"
#include "platform/keyboard/keys.h"
#include "platform/netware/file_ops.h"
#include "platform/wfc/wfc.h"
#include "reports/print_view.h"
#include "reports/report_frame.h"
#include "shell/attributes.h"
#include "shell/edit_record.h"
#include "shell/help.h"
#include "shell/list_window.h"
#include "shell/messages.h"
#include "shell/program_state.h"
#include "shell/screen_layout.h"

namespace {

constexpr int protect_help = 23;
constexpr int list_top = 5;           // screen row of the list's first line
constexpr int cursor_list_row = 7;    // the archive drive stands on the eighth line
constexpr int server_shown = 30;      // characters of a server name in a line

char default_letter[2] = {};          // the letter of the last drive removed
int tree_marked = 0;                  // the tree was marked for rereading here
bool leaving = false;

const char status_keys[] = "[Ins] to insert protected drive.        [Del] to delete protected drive.";

Window* list() { return report_list(); }
ListState* state() { return list_state(list()); }

void write_status_keys() {
    Window* w = status_window();
    cl_wn(w);
    v_plst(0, 0, status_keys, w);
}

void redraw() {
    ListState* s = state();
    s->last = list_length_unknown;   // the length is found again
    list_redraw(list());
    write_status_keys();
}

const char* protected_line(int index, char* buffer) {
    const int number = index + 1;
    DriveRecord d;
    if (protected_drive(number, &d)) {
        if (d.label[0] != '\0' && d.server[0] != '\0') {
            char server[server_shown + 1];
            shorten_text(d.server, server, server_shown);
            std::snprintf(buffer, 80, " %3i Server Volume %c: (%s/%s)", number, d.letter, server, d.label);
        } else if (d.label[0] != '\0') {
            std::snprintf(buffer, 80, " %3i Local Drive   %c: (%s)", number, d.letter, d.label);
        } else {
            std::snprintf(buffer, 80, " %3i Local Drive   %c: (no label)", number, d.letter);
        }
        return buffer;
    }
    if (number <= highest_protection()) {
        std::snprintf(buffer, 80, " %3i", number);   // a hole
        return buffer;
    }
    return nullptr;
}

// Gives the drive the user names the protection number; Esc leaves a hole.
void protect_drive(int number) {
    char text[edit_text_size];
    char letter = 0;
    for (;;) {
        Window* w = status_window();
        cl_wn(w);
        v_st("Enter drive letter (A to Z) to protect: ", w);
        if (!edit_field_text(default_letter, text, sizeof text)) return;
        letter = text[0] >= 'a' && text[0] <= 'z' ? static_cast<char>(text[0] - 'a' + 'A') : text[0];
        if (letter >= 'A' && letter <= 'Z') break;
    }
    if (select_history_drive(letter, 1)) {
        set_tree_stale(1);
        tree_marked = 1;
        protect_archive_drive(number);
    }
    count_config_change();
}

void insert_drive() {
    const int place = state()->cur + 1;
    open_protection_place(place);
    protect_drive(place);
    unlock_catalog();
    redraw();
}

void remove_drive() {
    const int place = state()->cur + 1;
    if (highest_protection() < place) {
        unlock_catalog();
        bell();
        return;
    }
    char letter = 0;
    remove_protection(place, &letter);
    if (letter != 0) default_letter[0] = letter;
    unlock_catalog();
    redraw();
}

void locked(void (*action)()) {
    if (!lock_catalog()) {
        post_message(714);
        return;
    }
    action();
}

void act_on(int key) {
    if (key >= 'A' && key <= 'Z') key = key - 'A' + 'a';
    switch (key) {
    case K_PGDN: case K_DOWN: case K_END: case K_PGUP: case K_UP: case K_HOME:
        list_key(key, list());
        set_break_flag(0);
        break;
    case 'p': print_view(); break;
    case K_INS: locked(insert_drive); break;
    case K_DEL: locked(remove_drive); break;
    case K_F1: show_help(protect_help); break;
    case K_ESC: leaving = true; break;
    default: bell(); break;
    }
}

void open_screen() {
    reset_config_changed();
    tree_marked = 0;
    leaving = false;
    open_report_frame();
    frame_text(1, 27, "Protected Disk Volumes");
    frame_row_attr(1, ATTR_CURSOR_LINE);
    Window* frame = report_frame();
    mv_csr(22, 3, frame);
    v_ch(24, frame);
    v_ch(25, frame);
    v_st(" to scroll.       P to print          F1 for help.        Esc to return.", frame);
    // The status line over the frame: its prompts and key texts show.
    set_wn(status_window());
    cl_wn(status_window());
    show_report_list(list_top, protected_line, false, 0);
    // The cursor on the archive drive's line; the first line when the
    // archive drive is not protected.
    const int number = drive_record().protection;
    ListState* s = state();
    s->cur = number > 0 ? number - 1 : 0;
    s->top = number - 1 - cursor_list_row > 0 ? number - 1 - cursor_list_row : 0;
    redraw();
}

void close_screen(char browsed) {
    close_report_frame();
    // The drive browsed before is the archive drive again.
    if (archive_drive() != browsed && browsed != 0) {
        select_history_drive(browsed, 0);
        set_tree_stale(1);
        tree_marked = 1;
    }
    if (tree_marked) list_files();
    hand_over_configuration();
}

}  // namespace

void protected_volumes() {
    const char browsed = archive_drive();
    open_screen();
    while (!leaving) {
        const int key = read_key();
        if (message_shown()) {
            clear_message();
            if (key != K_ESC) bell();
            continue;
        }
        act_on(key);
    }
    close_screen(browsed);
}
