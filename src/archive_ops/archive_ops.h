// The Archive, Quit and Utility menus, the function keys F2, F3 and F4, and
// the completion of the Retrieve prompt: the requests that turn the tag set
// into work for the engine programs (engine_launch.h).
//
// Every question stands in the status window and takes one key: only "y" (or
// "Y") is yes.
#pragma once

#include <cstdint>

// The Archive menu's dispatcher, items 1 to 8 (What's Next, Restore,
// Automatic, ChkPt, Save, Migrate, Xport, Retrieve).
void archive_menu(int item);
// The Quit menu's dispatcher: 1 ends the program (exit status 0), 2 hands
// over to the suite's main menu (exit status 255).
void quit_menu(int item);
// The Utility menu's dispatcher, items 1 to 9.
void utility_menu(int item);

// F2, F3 and F4 (the main loop rings the bell for them while a prompt is open).
void what_next();
void restore_action();
void automatic_run();

// The question about migrated or deleted files (word "MIGRATED" or "DELETED")
// before Restore or Retrieve: true for yes.
bool ask_previously(const char* verb, const char* word, std::int64_t count, std::int64_t bytes);

// Enter in the Retrieve prompt (kind 47). Returns 1 when the prompt is done
// (the engine is launched or the request refused with a message), 0 when the
// destination is refused and the prompt stays for another edit.
int retrieve_done(const char* destination);

// The reason a Retrieve destination cannot go onto the engine's command line
// (a character that would change what the line does, or a line over 127
// characters), or nullptr when it can.
const char* destination_refusal(const char* destination);

// Utility items 2 and 3 open the configuration forms of another subsystem:
// until the program installs them, they ring the bell.
using UtilityForm = void (*)();
void install_configuration_forms(UtilityForm configure, UtilityForm protect);
