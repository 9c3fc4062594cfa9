// The main loop's side of the menus: opening one and acting on its result.
#include "config/config.h"
#include "file_utils/dos_command.h"
#include "file_utils/file_ops.h"
#include "platform/keyboard/keys.h"
#include "platform/wfc/wfc.h"
#include "program/main_loop.h"
#include "program/program.h"
#include "shell/help.h"
#include "shell/line_editor.h"
#include "shell/menus.h"
#include "shell/messages.h"

namespace {

// The dispatchers of the Archive menu and most of the Utility menu
// belong to later subsystems: an item rings the bell until then.
void not_yet(int item)
{
    if (item != 0) bell();
}

void utility_dispatch(int item)
{
    if (item == 1) {
        open_command_window();
    } else if (item == 2) {
        install_null_area_check(null_area_changed);
        archive_configuration();
    } else if (item == 3) {
        protected_volumes();
    } else {
        not_yet(item);
    }
}

void quit_dispatch(int item)
{
    if (item == 1)
        shut_down(nullptr);
    else
        not_yet(item);   // item 2 launches the shell's main menu through the batch file
}

using Dispatcher = void (*)(int item);

// Indexed by MenuId.
const Dispatcher dispatchers[menu_count] = {select_menu, not_yet, display_dispatch, file_menu, utility_dispatch,
                                           quit_dispatch};

}  // namespace

int run_menu(int which)
{
    const int result = open_pull_down(which);
    switch (result) {
    case K_RIGHT: return menu_table((which + 1) % menu_count).alt_key;
    case K_LEFT: return menu_table((which + menu_count - 1) % menu_count).alt_key;
    case K_F1:
        show_help(menu_table(which).help_context);
        // Without help (928, 927) the menu stays closed: reopened, its bar
        // would cover the message before it could be read.
        if (message_shown()) return no_new_key;
        return menu_table(which).alt_key;
    default:
        break;
    }
    if (result >= 0 && result <= 9 && !menu_ended_by_key()) {
        dispatchers[which](result);
        return no_new_key;
    }
    if (result == -1) {
        bell();
        return no_new_key;
    }
    return result;
}
