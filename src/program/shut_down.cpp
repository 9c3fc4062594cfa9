// The orderly end of the program.
#include <cstdio>
#include <cstdlib>

#include "browser/browser.h"
#include "catalog/catalog.h"
#include "platform/dos/drives.h"
#include "platform/netware/file_ops.h"
#include "platform/video/console.h"
#include "program/program.h"
#include "shell/help_file.h"
#include "shell/program_state.h"

namespace {

bool ending = false;

}  // namespace

void shut_down(const char* message)
{
    // A fatal message on the way out (a catalog that will not close) ends the
    // program at once instead of starting the end again.
    if (!ending) {
        ending = true;
        remove_created_directories();
        close_catalogs();
        close_lock_file();
        help_close();
        if (start_path()[0]) change_dir(start_path());
    }
    console_stop();
    if (message) {
        std::fputs(message, stdout);
        std::fputc('\n', stdout);
    }
    // What must outlast the program is written by now; the memory, the
    // mappings and the open handles the system takes back as the process
    // ends, faster than the tables could be torn down one by one.
    dos_session_save();
    std::fflush(nullptr);
    std::_Exit(message ? 1 : 0);
}
