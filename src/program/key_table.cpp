// The key table of the main loop: one {key, handler} entry per key.
#include "archive_ops/archive_ops.h"
#include "browser/browser.h"
#include "file_utils/dos_command.h"
#include "platform/keyboard/keys.h"
#include "platform/wfc/wfc.h"
#include "program/main_loop.h"
#include "program/program.h"
#include "reports/free_space.h"
#include "reports/history.h"
#include "shell/help.h"
#include "shell/help_file.h"
#include "shell/line_editor.h"
#include "shell/list_window.h"
#include "shell/menus.h"
#include "shell/messages.h"
#include "shell/program_state.h"
#include "shell/screen_layout.h"

namespace {

// Alt keys have negative codes, which keeps them apart from typed characters: 'Q' is 81, K_ALT_Q
// is -16.
constexpr int K_ALT_Q = -16;
constexpr int K_ALT_R = -19;
constexpr int K_ALT_T = -20;
constexpr int K_ALT_N = -49;
constexpr int K_PAD_STAR = -55;
// A tree move is followed by the directory change only when no repeat of the
// same key comes within this many hundredths of a second.
constexpr int repeat_wait = 50;

// The first match wins, so the order is a priority: an open history window decides the help page
// even in rules mode, and rules mode decides before the tree focus.
int help_context()
{
    if (history_window()->shown) return 8;
    if (rules_mode()) return 14;
    if (tree_focus()) return 5;
    return general_help_page;
}

// Keys that only ring the bell while a prompt is open.
int refused_while_editing(int (*action)(int), int key)
{
    // The refused key counts as used up: the action is not run, and the prompt stays open with its
    // text.
    if (active_editor()) {
        bell();
        return no_new_key;
    }
    return action(key);
}

int to_file_list()
{
    set_tree_focus(0);
    unmark_tree_cursor();
    mark_file_cursor();
    return no_new_key;
}

int to_tree()
{
    set_tree_focus(1);
    unmark_file_cursor();
    mark_tree_cursor();
    return no_new_key;
}

int menu_key(int key)
{
    // The position of a letter in the string is the menu number given to run_menu, so the string
    // must keep the order of the dispatchers there. For example 'd' is 'D' + 32 and matches at i =
    // 2, which leads to display_dispatch.
    for (int i = 0; i < menu_count; ++i) {
        const int letter = "SADFUQ"[i];
        if (key == letter || key == letter + ('a' - 'A') || key == menu_table(i).alt_key) return run_menu(i);
    }
    bell();
    return no_new_key;
}


// Opens nothing itself: main_loop takes the returned code as the next key, and the table then
// sends it to menu_key, which opens the Quit menu.
int quit_key(int) { return K_ALT_Q; }
int help_key(int) { show_help(help_context()); return no_new_key; }
int command_key(int) { open_command_window(); return no_new_key; }
int date_filter_key(int) { open_date_filter(); return no_new_key; }
int sort_order_key(int) { next_sort_key(); return no_new_key; }
int starname_key(int) { open_starname_filter(); return no_new_key; }

int rules_mode_key(int)
{
    enter_rules_mode();
    list_files();
    return no_new_key;
}

int f10(int key) { return refused_while_editing(quit_key, key); }
int f6(int key) { return refused_while_editing(rules_mode_key, key); }
int what_next_key(int) { what_next(); return no_new_key; }
int restore_key(int) { restore_action(); return no_new_key; }
int automatic_key(int) { automatic_run(); return no_new_key; }

int f2(int key) { return refused_while_editing(what_next_key, key); }
int f3(int key) { return refused_while_editing(restore_key, key); }
int f4(int key) { return refused_while_editing(automatic_key, key); }
int f5(int key) { return refused_while_editing(command_key, key); }
int f7(int key) { return refused_while_editing(date_filter_key, key); }
int f8(int key) { return refused_while_editing(sort_order_key, key); }
int star(int key) { return refused_while_editing(starname_key, key); }

// Both arrows do the same: they switch to whichever side lacks the focus.
int left_right(int) { return tree_focus() ? to_file_list() : to_tree(); }

int enter(int)
{
    EditRecord* editor = active_editor();
    if (command_window()->shown && editor && editor_holds_edit(editor)) {
        // The command is run before end_editor because its two parts are read from the editor,
        // which must still be active.
        run_command(editor_before(editor), editor_after(editor), true);
        show_free_space();  // an open drive space window shows the space left now
        end_editor();
        unset_wn(command_window());
        return no_new_key;
    }
    if (tree_focus()) return to_file_list();
    if (history_shown())
        bell();
    else
        show_history();
    return no_new_key;
}

// Each press undoes one thing, in this order: command window, other prompt, file history. Only
// when none of them is open does Esc become Alt-Q. The command window is tested first because it
// has an editor of its own, and the plain editor branch would leave the window on the screen.
int esc(int)
{
    if (command_window()->shown) {
        end_editor();
        unset_wn(command_window());
        return no_new_key;
    }
    if (active_editor()) {
        end_editor();
        return no_new_key;
    }
    if (!history_shown()) return K_ALT_Q;
    close_history_window();
    return no_new_key;
}

int tree_key(int key)
{
    list_key(key, tree_window());
    // While the same key keeps coming, only the tree cursor moves. The directory is entered and
    // listed once no repeat arrives in time, so holding a key down does not list every directory
    // passed on the way.
    if (wait_key(repeat_wait) == key) return no_new_key;
    const ListState* list = list_state(tree_window());
    // The marks are drawn again after the paging keys, and after Down when the cursor is on the
    // last line of the list.
    if (key == K_PGDN || key == K_END || key == K_PGUP || key == K_HOME ||
        (key == K_DOWN && list && list->cur == list->last))
        redraw_tree_marks();
    enter_directory();
    list_files();
    return no_new_key;
}

int browser_key(int key)
{
    // history_key may decline a key; it then goes on to the tree or the file list as if no history
    // were shown.
    if (history_shown() && history_key(key)) return no_new_key;
    if (tree_focus()) return tree_key(key);
    file_key(key);
    return no_new_key;
}

int null_check_key(int)
{
    // The switch is flipped before the message is chosen, so the message tells the new state: 931
    // for on, 930 for off.
    set_null_check(!null_check());
    post_message(null_check() ? 931 : 930);
    return no_new_key;
}

int memory_key(int) { memory_report(); return no_new_key; }
// The window stays up until the next key, when offered_to_open_things in the main loop takes it
// down.
int results_key(int) { set_wn(results_window()); return no_new_key; }

struct KeyEntry {
    int key;
    int (*handler)(int key);
};

// Handlers get the key itself, so one handler can serve many entries. An Alt code listed for
// menu_key must equal the alt_key of its menu, or menu_key only rings the bell.
const KeyEntry key_table[] = {
    {'S', menu_key}, {'s', menu_key}, {-31, menu_key},
    {'A', menu_key}, {'a', menu_key}, {-30, menu_key},
    {'D', menu_key}, {'d', menu_key}, {-32, menu_key},
    {'F', menu_key}, {'f', menu_key}, {-33, menu_key},
    {'U', menu_key}, {'u', menu_key}, {-22, menu_key},
    {'Q', menu_key}, {'q', menu_key}, {K_ALT_Q, menu_key},
    {K_F10, f10},
    {K_F1, help_key},
    {K_F2, f2}, {K_F3, f3}, {K_F4, f4},
    {K_F5, f5},
    {K_F6, f6}, {K_TAB, rules_mode_key}, {K_SHIFT_TAB, rules_mode_key},
    {K_F7, f7},
    {K_F8, f8},
    {'*', star}, {K_PAD_STAR, star},
    {K_LEFT, left_right}, {K_RIGHT, left_right},
    {K_ENTER, enter},
    {K_ESC, esc},
    {K_HOME, browser_key}, {K_UP, browser_key}, {K_PGUP, browser_key}, {K_GREY_MINUS, browser_key},
    {K_GREY_PLUS, browser_key}, {K_END, browser_key}, {K_DOWN, browser_key}, {K_PGDN, browser_key},
    {K_SHIFT_GREY_PLUS, browser_key}, {K_SHIFT_GREY_MINUS, browser_key},
    {' ', browser_key}, {'+', browser_key}, {'-', browser_key}, {'/', browser_key}, {'\\', browser_key},
    {K_ALT_N, null_check_key},
    {K_ALT_R, memory_key},
    {K_ALT_T, results_key},
};

}  // namespace

// Returns the handler's answer unchanged, so a key code in it goes round the main loop again.
int act_on_key(int key)
{
    for (const KeyEntry& e : key_table)
        if (e.key == key) return e.handler(key);
    bell();
    return no_new_key;
}
