// The Display menu's dispatcher and the entry into rules mode.
#include "platform/wfc/wfc.h"
#include "shell/attributes.h"
#include "shell/draw.h"
#include "shell/menus.h"
#include "shell/peer_calls.h"
#include "shell/program_state.h"
#include "shell/screen_layout.h"

void display_dispatch(int item)
{
    switch (item) {
    case 7: open_starname_filter(); break;
    case 8: open_date_filter(); break;
    case 9: next_sort_key(); break;
    case 0: break;
    default:
        // Available space, journals, error log, file history, file contents and
        // rules mode come with the reports and the rules editor.
        bell();
        break;
    }
}
