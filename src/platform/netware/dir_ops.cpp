// change_dir, current_dir, make_dir, remove_dir and is_directory over the
// NetWare route and the DOS route.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/dos/critical.h"
#include "platform/dos/disk.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/dos_path.h"
#include "platform/netware/file_ops.h"
#include "platform/netware/net_route.h"
#include "platform/netware/net_state.h"
#include "platform/netware/nw_layouts.h"
#include "platform/netware/nw_requests.h"

// Each operation here picks between a shell request and a DOS call. make_dir, remove_dir and
// is_directory use the shell only while on_netware_drive() holds and prepare_path leaves no drive
// letter, and they check the prepared length before sending. current_dir asks the shell for the
// path of the drive handle, while change_dir always selects and changes through DOS. The choice
// rests on the state of the last drive probe, so it can change when a drive is selected.
int change_dir(const char* path) {
    char directory[DOS_CWD_SIZE];
    if (std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':') {
        // Drive numbers count from 1 here: "c:" gives 'C' - 'A' + 1 = 3.
        if (select_drive(std::toupper(static_cast<unsigned char>(path[0])) - 'A' + 1) != 0) return 1;
        if (critical_error_flag()) {
            set_critical_error_flag(0);
            return 1;
        }
        // A bare drive prefix keeps the drive's own current directory, as
        // DOS knows it (the network state may still describe another drive).
        if (path[2] == 0) {
            // This must follow the drive selection, since dos_getcwd reports on the current drive.
            if (!dos_getcwd(directory, sizeof directory)) return 1;
            path = directory;
        }
        // Skips the letter and colon, either the caller's or those of the directory just fetched.
        path += 2;
    }
    return dos_chdir(path) == 0 ? 0 : 1;
}

char* current_dir(char* buffer, size_t size) {
    char path[NW_PATH_ROOM];
    if (on_netware_drive() && nw_directory_path(drive_handle(), path, sizeof path) == 0) {
        if (char* colon = std::strchr(path, ':')) {
            // A shell path such as "SYS:USERS/JOE" becomes "SYS\USERS\JOE"; printing from the
            // former colon drops the volume name and gives "F:\USERS\JOE".
            for (char* p = path; *p; ++p)
                if (*p == '/') *p = '\\';
            *colon = '\\';
            int n = std::snprintf(buffer, size, "%c:%s", 'A' + dos_current_disk(), colon);
            // snprintf returns the length it needed, so a value of size or more means the text was
            // cut.
            return n >= 0 && size_t(n) < size ? buffer : nullptr;
        }
    }
    return dos_getcwd(buffer, int(size));
}

int make_dir(const char* path) {
    set_dos_error(0);
    std::string prepared;
    if (on_netware_drive() && !prepare_path(path, Prepare::MakeDir, &prepared)) {
        if (too_long_for_shell(prepared)) {
            set_dos_error(DOS_E2BIG);
            return -1;
        }
        // A failed shell request is not final: the DOS call below gets the original path and
        // decides the result.
        if (nw_create_directory(drive_handle(), prepared.c_str(), NW_ALL_RIGHTS) == 0) return 0;
    }
    return dos_mkdir(path) == 0 ? 0 : -1;
}

int remove_dir(const char* path) {
    std::string prepared;
    if (on_netware_drive() && !prepare_path(path, Prepare::Lookup, &prepared)) {
        if (too_long_for_shell(prepared)) {
            set_dos_error(DOS_E2BIG);
            return -1;
        }
        // Unlike make_dir, there is no second try through DOS; the shell's code is the result.
        return nw_delete_directory(drive_handle(), prepared.c_str());
    }
    return dos_rmdir(path);
}

int is_directory(const char* path) {
    std::string prepared;
    if (on_netware_drive() && !prepare_path(path, Prepare::Lookup, &prepared)) {
        if (too_long_for_shell(prepared)) {
            set_dos_error(DOS_E2BIG);
            return 0;
        }
        uint8_t handle = 0;
        // Getting a temporary handle on the path is the existence test; the handle is given back
        // at once so that repeated tests do not use up the table.
        if (nw_temp_handle(drive_handle(), prepared.c_str(), '_', &handle, nullptr) != 0) return 0;
        nw_free_handle(handle);
        return 1;
    }
    DosStat st;
    return dos_stat(path, &st) == 0 && (st.mode & DOS_S_IFDIR) ? 1 : 0;
}
