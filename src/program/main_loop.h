// The main loop's pieces shared between its files.
#pragma once

// A handler's answer: no_new_key sends the loop to the prepare step (read the
// next key); any other value is a key code that goes to the check step as if
// typed (F10 and Esc become Alt-Q, a menu hands on a key that closed it).
constexpr int no_new_key = 0;

// Acts on a key by the key table; a key not in it rings the bell.
int act_on_key(int key);

// Opens a menu and acts on its result.
int run_menu(int which);

// Offered the keys the active editor did not take; completes the active
// prompt on Enter by its kind. 1 when it took the key.
int prompt_done(int key);

// The menus' dispatchers and the switch into rules mode (F6, Tab,
// Shift-Tab, Display item 6).
void display_dispatch(int item);
void select_menu(int item);
void enter_rules_mode();

// Installs what the browser and the file history call up to (tag marks,
// tagging keys, closing the history); part of the start-up.
void install_subsystem_hooks();
