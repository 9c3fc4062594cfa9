// The one key loop: prepare (cursor, read a key, take a burst of identical
// keys as one), check (null area), dispatch (what is open first, then the
// key table).
#include "archive_ops/preflight.h"
#include "browser/browser.h"
#include "platform/dos/critical.h"
#include "platform/keyboard/keys.h"
#include "platform/wfc/wfc.h"
#include "program/main_loop.h"
#include "program/program.h"
#include "rules_editor/rules_editor.h"
#include "shell/line_editor.h"
#include "shell/messages.h"
#include "shell/program_state.h"
#include "shell/screen_layout.h"
#include "tagging/tagging.h"

namespace {

void place_cursor()
{
    EditRecord* editor = active_editor();
    if (command_window()->shown && editor) {
        mv_cs(0, editor_column(editor), command_window());
    } else if (editor) {
        mv_cs(0, editor_column(editor), status_window());
    } else if (!rules_mode()) {
        csr_hide();
        write_status_text();
    }
}

int prepare()
{
    release_abandoned_rules_lock();
    // The pre-flight above a Retrieve prompt goes with the prompt, however
    // it ended.
    if (preflight_shown() && (!active_editor() || prompt_kind(active_editor()) != prompt_retrieve)) hide_preflight();
    place_cursor();
    const int key = read_key();
    // A burst of identical keys (a key held down) is taken as one, but not by
    // a prompt: there every key typed or pasted counts, so ".." stays "..".
    if (!active_editor())
        while (ki_chk() == key) read_key();
    new_critical_operation();
    csr_hide();
    return key;
}

// What is open takes the key first. Returns true when the key is used up.
bool offered_to_open_things(int key)
{
    if (clear_message() && key == K_ESC) return true;
    if (results_window()->shown) {
        unset_wn(results_window());
        if (results_label_window()->shown) unset_wn(results_label_window());
        if (results_header_window()->shown) unset_wn(results_header_window());
        show_totals();
        redraw_tree_marks();
    }
    if (drive_space_window()->shown) {
        unset_wn(drive_space_window());
        if (key == K_ESC) return true;
    }
    EditRecord* editor = active_editor();
    if (editor && edit_key(editor, key)) return true;
    if (rules_mode() && rules_key(key)) return true;
    editor = active_editor();
    if (editor && prompt_done(key)) return true;
    return false;
}

}  // namespace

void main_loop()
{
    int key = read_key();
    csr_hide();
    for (;;) {
        if (null_check() && null_area_changed()) post_message(933);
        const int next = offered_to_open_things(key) ? no_new_key : act_on_key(key);
        key = next != no_new_key ? next : prepare();
    }
}
