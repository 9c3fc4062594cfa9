// The Utility menu and the Quit menu.
#include "archive_ops/archive_ops.h"
#include "archive_ops/engine_launch.h"
#include "archive_ops/forget_tape.h"
#include "file_utils/dos_command.h"
#include "platform/wfc/wfc.h"
#include "shell/program_end.h"

namespace {

// Turns the number of a chosen menu item into its action: a form, the command window, forget_tape
// or the launch of another program. The two forms are pointers, null until
// install_configuration_forms sets them; until then items 2 and 3 just ring the bell.
UtilityForm configuration_form = nullptr;
UtilityForm protected_drives_form = nullptr;

void open_form(UtilityForm form)
{
    if (form)
        form();
    else
        bell();
}

// The tape utility's switch of Utility items 4, 6, 7, 8 and 9.
const char* tape_switch(int item)
{
    switch (item) {
    case 4: return "/j";
    case 6: return "/e";
    case 7: return "/f";
    case 8: return "/r";
    case 9: return "/v";
    default: return nullptr;
    }
}

}  // namespace

void install_configuration_forms(UtilityForm configure, UtilityForm protect)
{
    configuration_form = configure;
    protected_drives_form = protect;
}

void utility_menu(int item)
{
    switch (item) {
    case 1: open_command_window(); return;
    case 2: open_form(configuration_form); return;
    case 3: open_form(protected_drives_form); return;
    case 5: forget_tape(); return;
    default: break;
    }
    // Items 1, 2, 3 and 5 have returned by now. Item 7 launches the tape utility with "/f"; a
    // number tape_switch does not know gives null and is ignored.
    if (const char* utility_switch = tape_switch(item)) launch_engine(tape_utility, utility_switch, nullptr);
}

void quit_menu(int item)
{
    if (item == 1) call_shut_down(nullptr);
    if (item == 2) launch_engine(main_menu_program, "", nullptr);
}
