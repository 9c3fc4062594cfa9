// The paths of shell requests: a directory handle and a path relative to it,
// from its volume's root, or on a named volume, turned into a DOS path on a
// server drive and resolved by the drive layer (which keeps every host path
// inside the drive's root).

#include "platform/dos/dos_error.h"
#include "platform/dos/drives.h"
#include "platform/netware/shell.h"
#include "platform/netware/shell_state.h"

namespace {

// The server drive that holds volume `volume` of the server of drive `own`,
// preferring `own` itself; 0 when the server has no such volume.
char volume_drive(const DosDrive& own, const std::string& volume) {
    if (own.volume == volume) return own.letter;
    for (int i = 0; i < dos_drive_count(); ++i) {
        const DosDrive* d = dos_drive_at(i);
        if (d->server == own.server && d->volume == volume && shell_connection_of(d->letter)) return d->letter;
    }
    return 0;
}

}  // namespace

int shell_target(uint8_t handle, const std::string& path, std::string* dos_path) {
    const NwHandle* h = shell_handle(handle);
    if (!h) return NW_BAD_DIRECTORY_HANDLE;
    const DosDrive* own = dos_drive(h->drive);
    if (!own) return NW_BAD_DIRECTORY_HANDLE;
    char drive = h->drive;
    std::string rest = path;
    bool from_root = false;
    size_t colon = path.find(':');
    if (colon != std::string::npos) {
        std::string volume = shell_upper(path.substr(0, colon));
        size_t slash = volume.find_first_of("/\\");
        if (slash != std::string::npos) {
            if (volume.substr(0, slash) != own->server) return NW_NO_SUCH_VOLUME;
            volume = volume.substr(slash + 1);
        }
        drive = volume.empty() ? 0 : volume_drive(*own, volume);
        if (!drive) return NW_NO_SUCH_VOLUME;
        rest = path.substr(colon + 1);
        from_root = true;
    }
    if (!rest.empty() && (rest[0] == '\\' || rest[0] == '/')) from_root = true;
    std::string base = from_root ? "\\" : shell_handle_dir(*h);
    std::string joined = base;
    if (!rest.empty()) {
        if (joined.back() != '\\') joined += '\\';
        joined += rest;
    }
    for (char& c : joined)
        if (c == '/') c = '\\';
    *dos_path = std::string(1, drive) + ":" + joined;
    return NW_SUCCESS;
}

int shell_resolve(uint8_t handle, const std::string& path, DosPath* out) {
    std::string dos_path;
    if (int rc = shell_target(handle, path, &dos_path)) return rc;
    int saved = dos_error();
    int r = dos_resolve(dos_path.c_str(), out);
    set_dos_error(saved);
    if (r == 0) return NW_SUCCESS;
    if (r == DOSERR_NOT_READY) return NW_FAILURE;
    if (r == DOSERR_INVALID_DRIVE) return NW_NO_SUCH_VOLUME;
    return NW_INVALID_PATH;
}
