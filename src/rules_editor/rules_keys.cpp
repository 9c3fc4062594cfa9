// rules_key: the keys of rules mode, the workstation lock of an edit and the
// way out of rules mode.
#include "browser/browser.h"
#include "catalog/catalog.h"
#include "platform/keyboard/keys.h"
#include "platform/wfc/wfc.h"
#include "rules_editor/rules_editor.h"
#include "rules_editor/rules_editor_internal.h"
#include "shell/attributes.h"
#include "shell/draw.h"
#include "shell/line_editor.h"
#include "shell/menus.h"
#include "shell/messages.h"
#include "shell/program_state.h"
#include "shell/screen_layout.h"

namespace {

constexpr const char* rules_status =
    "[Del] to delete default rules;        [Ins] to insert new default rules.   ";
constexpr int last_column = 2;

// Set only by take_rules_lock after a successful lock, so release_rules_lock can be called on
// every way out and does nothing when this editor holds no lock.
bool lock_taken = false;

bool prompt_open() { return active_editor() != nullptr; }

// The file list gets the cursor at the column given.
void to_file_list(int column)
{
    // The column is set before the cursor is marked, since the row is drawn with the selected
    // column.
    set_rule_column(column);
    set_tree_focus(0);
    unmark_tree_cursor();
    mark_file_cursor();
}

// Going back to the tree resets the column to 0, so a later Enter in the tree lands on Check
// Point.
void to_tree()
{
    set_rule_column(0);
    unmark_file_cursor();
    set_tree_focus(1);
    mark_tree_cursor();
}

// Steps through a ring of four stops: tree, column 0, 1, 2, then the tree again. While any prompt
// is open it returns 0, leaving the key to the main loop.
int next_column(int)
{
    if (prompt_open()) return 0;
    if (tree_focus())
        to_file_list(0);
    else if (rule_column() < last_column)
        set_rule_column(rule_column() + 1), redraw_cursor_row();
    else
        to_tree();
    return 1;
}

// The same ring backwards: from the tree to column 2, then 1, 0 and the tree.
int previous_column(int)
{
    if (prompt_open()) return 0;
    if (tree_focus())
        to_file_list(last_column);
    else if (rule_column() > 0)
        set_rule_column(rule_column() - 1), redraw_cursor_row();
    else
        to_tree();
    return 1;
}

// Tab and Shift-Tab under a prompt of the editor mean nothing: without this
// they would switch rules mode on again over the prompt.
int tab_key(int key)
{
    if (rules_prompt_open()) {
        bell();
        return 1;
    }
    return key == K_TAB ? next_column(key) : previous_column(key);
}

// One key serves both halves of an edit: without a prompt it starts one on the highlighted row,
// with a rules prompt open it finishes that prompt. The command window and prompts of others get
// their Enter through the main loop.
int enter_key(int)
{
    if (command_window()->shown) return 0;
    if (prompt_open() && !rules_prompt_open()) return 0;
    if (!prompt_open() && tree_focus()) {
        // The highlighted row is the file list's: Enter in the tree goes there.
        to_file_list(rule_column());
        return 1;
    }
    // Returns 1 even when the lock is refused: message 714 has been posted and the key is used up.
    if (!take_rules_lock()) return 1;
    if (!prompt_open())
        edit_row_column();
    else if (prompt_kind(active_editor()) == prompt_default_rule)
        finish_default_rule_prompt();
    else
        finish_period_prompt();
    return 1;
}

int ins_key(int)
{
    if (prompt_open()) return 0;
    // The lock stays held while the prompt is open, until the rule is stored or the prompt is
    // left.
    if (take_rules_lock()) open_default_rule_prompt();
    return 1;
}

int del_key(int)
{
    if (prompt_open()) return 0;
    if (take_rules_lock()) delete_row_rule();
    return 1;
}

int esc_key(int)
{
    // Each way out below abandons the edit, so the lock goes first.
    release_rules_lock();
    // Tested before prompt_open, which counts any active editor and would end the editor without
    // taking the command window off the screen.
    if (command_window()->shown) {
        end_editor();
        unset_wn(command_window());
    } else if (prompt_open()) {
        // The editor must end first, or rewrite_status_line would find a prompt open and leave its
        // text standing.
        end_editor();
        rewrite_status_line();
        redraw_cursor_row();
    } else {
        leave_rules_mode();
    }
    return 1;
}

int explain_key(int)
{
    if (prompt_open()) return 0;
    explain_row_rule();
    return 1;
}

struct KeyEntry {
    int key;
    int (*handler)(int key);
};

// A key missing here goes to the main loop; a listed one may still be declined by its handler
// returning 0.
const KeyEntry rules_keys[] = {
    {K_TAB, tab_key}, {K_RIGHT, next_column},
    {K_SHIFT_TAB, tab_key}, {K_LEFT, previous_column},
    {K_ENTER, enter_key},
    {K_INS, ins_key},
    {K_DEL, del_key},
    {K_ESC, esc_key},
    {'?', explain_key}, {K_F9, explain_key},
};

}  // namespace

int rules_key(int key)
{
    for (const KeyEntry& e : rules_keys)
        if (e.key == key) return e.handler(key);
    return 0;
}

bool take_rules_lock()
{
    if (lock_catalog() != 1) {
        post_message(714);
        return false;
    }
    lock_taken = true;
    return true;
}

void release_rules_lock()
{
    if (!lock_taken) return;
    unlock_catalog();
    lock_taken = false;
}

bool rules_lock_taken() { return lock_taken; }

void release_abandoned_rules_lock()
{
    // An open rules prompt is the one state in which an edit may keep the lock from one key to the
    // next.
    if (lock_taken && !rules_prompt_open()) release_rules_lock();
}

void rewrite_status_line()
{
    if (rules_mode() && !prompt_open()) v_plst(0, 0, rules_status, status_window());
}

const char* rules_status_text() { return rules_status; }

void redraw_cursor_row()
{
    // With the focus in the tree the file list shows no cursor, so there is nothing to redraw.
    if (!tree_focus()) mark_file_cursor();
}

void leave_rules_mode()
{
    if (rules_prompt_open()) end_editor();
    release_rules_lock();
    // Rules mode goes off before list_files, so that the list is rebuilt without the rule columns
    // and default rows.
    set_rules_mode(0);
    cl_wn(status_window());
    Window* bar = menu_bar_window();
    set_attr_run(0, 0, 80, ATTR_BACKGROUND, bar);
    draw_menu_bar();
    list_files();
}
