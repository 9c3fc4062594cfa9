// The emulated shell's directory services (E2h): directory paths, create and
// delete directory, temporary directory handles. Layouts: nw_layouts.h.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/dos/dos_error.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/drives.h"
#include "platform/netware/shell.h"
#include "platform/netware/shell_handlers.h"
#include "platform/netware/shell_state.h"

namespace {

// NetWare rights bits.
constexpr uint8_t right_read = 0x01, right_write = 0x02, right_open = 0x04, right_create = 0x08,
                  right_delete = 0x10, right_parental = 0x20, right_search = 0x40, right_modify = 0x80;

// The user's effective rights in a host directory.
uint8_t effective_rights(const std::string& host) {
    uint8_t rights = 0;
    // Listing a directory takes read and search permission together, so read, open and search
    // rights are granted as a group. The next test does the same for the rights that change
    // entries. An ordinary user who owns a directory with mode 0555 gets 0x01 + 0x04 + 0x40 = 0x45
    // here, nothing from the write test, and 0x20 as owner: 0x65.
    if (access(host.c_str(), R_OK | X_OK) == 0) rights |= right_read | right_open | right_search;
    if (access(host.c_str(), W_OK | X_OK) == 0) rights |= right_write | right_create | right_delete | right_modify;
    struct stat st;
    if (stat(host.c_str(), &st) == 0 && st.st_uid == geteuid()) rights |= right_parental;
    return rights;
}

// 1 when the host directory holds any entry, 0 when empty, -1 when unreadable.
int has_entries(const std::string& host) {
    DIR* d = opendir(host.c_str());
    if (!d) return -1;
    int found = 0;
    while (dirent* e = readdir(d)) {
        // readdir reports these two names even for an empty directory, so they must not count as
        // content.
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) {
            found = 1;
            break;
        }
    }
    closedir(d);
    return found;
}

std::string dos_of(const DosPath& p) { return std::string(1, p.drive) + ":" + p.dos; }

// A run-time directory call on the drive layer, leaving the error number as it
// was: 0, or the run-time error number of the failure.
template <class Call>
int runtime_call(Call call) {
    int saved = dos_error();
    // The error number has to be read before the restore below, which would overwrite it.
    int r = call() == 0 ? 0 : dos_error();
    set_dos_error(saved);
    return r;
}

}  // namespace

int shell_get_directory_path(FieldReader& request, FieldWriter& reply) {
    uint8_t handle = request.byte();
    if (!request.ok()) return NW_FAILURE;
    const NwHandle* h = shell_handle(handle);
    if (!h) return NW_BAD_DIRECTORY_HANDLE;
    std::string dir = shell_handle_dir(*h);
    // The directory starts with a backslash, which is dropped because the colon takes its place:
    // "\USERS\JOE" on volume SYS becomes "SYS:USERS/JOE", and the root "\" becomes "SYS:".
    std::string path = dos_drive(h->drive)->volume + ":" + dir.substr(1);
    for (char& c : path)
        if (c == '\\') c = '/';
    reply.counted(path);
    return NW_SUCCESS;
}

int shell_create_directory(FieldReader& request, FieldWriter&) {
    uint8_t handle = request.byte();
    // Even an ignored byte must be read, since it moves the reader on to the path that follows.
    request.byte();  // maximum rights mask: the host's permissions decide
    std::string path = request.counted();
    if (!request.ok()) return NW_FAILURE;
    DosPath p;
    if (int rc = shell_resolve(handle, path, &p)) return rc;
    // An existing file blocks the name just as an existing directory does.
    if (p.exists) return NW_FAILURE;
    int e = runtime_call([&] { return dos_mkdir(dos_of(p).c_str()); });
    if (e == 0) return NW_SUCCESS;
    if (e == DOS_ENOSPC) return NW_DIRECTORY_FULL;
    return e == DOS_EACCES ? NW_NO_CREATE_PRIVILEGES : NW_FAILURE;
}

int shell_delete_directory(FieldReader& request, FieldWriter&) {
    uint8_t handle = request.byte();
    request.byte();  // reserved
    std::string path = request.counted();
    if (!request.ok()) return NW_FAILURE;
    DosPath p;
    if (int rc = shell_resolve(handle, path, &p)) return rc;
    if (!p.exists || !p.is_dir) return NW_INVALID_PATH;
    // This test comes before the content check, so a directory that is in use and also holds
    // entries is reported as in use.
    if (std::strcmp(p.dos, "\\") == 0 || shell_directory_in_use(p.drive, p.dos)) return NW_DIRECTORY_IN_USE;
    int entries = has_entries(p.host);
    // An unreadable directory (-1) can't be shown to be empty, so it is refused as a lack of
    // privileges and the removal is never tried.
    if (entries != 0) return entries > 0 ? NW_DIRECTORY_NOT_EMPTY : NW_NO_DELETE_PRIVILEGES;
    return runtime_call([&] { return dos_rmdir(dos_of(p).c_str()); }) == 0 ? NW_SUCCESS : NW_NO_DELETE_PRIVILEGES;
}

int shell_alloc_temp_handle(FieldReader& request, FieldWriter& reply) {
    uint8_t handle = request.byte();
    char letter = char(request.byte());
    std::string path = request.counted();
    if (!request.ok()) return NW_FAILURE;
    DosPath p;
    if (int rc = shell_resolve(handle, path, &p)) return rc;
    if (!p.exists || !p.is_dir) return NW_INVALID_PATH;
    uint8_t number = 0;
    // The handle is allocated only after the path has proved to be a directory, so a request with
    // a bad path uses up no handle.
    if (int rc = shell_alloc_handle(p.drive, letter, p.dos, &number)) return rc;
    reply.byte(number);
    // The rights follow the handle number, as the reply layout demands, and describe the host
    // directory at this moment.
    reply.byte(effective_rights(p.host));
    return NW_SUCCESS;
}

int shell_dealloc_handle(FieldReader& request, FieldWriter&) {
    uint8_t handle = request.byte();
    if (!request.ok()) return NW_FAILURE;
    return shell_free_handle(handle);
}
