// The start-up, in its order.
#include <cstdio>
#include <cstring>
#include <string>

#include "browser/browser.h"
#include "catalog/catalog.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/drives.h"
#include "platform/keyboard/keys.h"
#include "platform/netware/file_ops.h"
#include "platform/netware/net_state.h"
#include "platform/video/console.h"
#include "platform/wfc/wfc.h"
#include "program/main_loop.h"
#include "program/program.h"
#include "program/startup_parts.h"
#include "shell/attributes.h"
#include "shell/date_range.h"
#include "shell/kit_memory.h"
#include "shell/messages.h"
#include "shell/program_end.h"
#include "shell/program_state.h"
#include "shell/screen_layout.h"

namespace {

constexpr int exit_not_started_by_shell = 5;

}  // namespace

int program_start(int argc, char** argv)
{
    if (argc < 2 || std::strcmp(argv[1], "//") != 0) {
        std::fprintf(stderr, "ovxmenu is started by the suite's shell: run ovxshell\n");
        return exit_not_started_by_shell;
    }
    std::string error;
    if (dos_init(&error) != 0) {
        std::fprintf(stderr, "ovxmenu: %s\n", error.c_str());
        return 1;
    }
    if (console_start() != 0) return 1;
    install_attributes();
    install_kit_allocator();
    init_wfc();
    install_shut_down(shut_down);
    forward_storage_messages();
    install_handlers();
    install_subsystem_hooks();

    net_probe_drive(dos_current_disk() + 1);
    char start[DOS_CWD_SIZE];
    set_start_path(current_dir(start, sizeof start) ? start : "");

    // The file list's view settings as every run begins: extension order and
    // the default date range.
    set_sort_key(SortKey::extension);
    date_range_init();
    set_up_screen();
    catalog_startup();

    csr_hide();
    set_tree_stale(1);
    list_files();
    // Started in a directory too long for DOS: the program is in the
    // nearest one above it, and says so.
    if (dos_start_too_long()[0]) show_cannot_access(dos_start_too_long());
    return 0;
}
