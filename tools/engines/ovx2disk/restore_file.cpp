#include "engines/ovx2disk/restore_file.h"

#include <cerrno>

#include "engines/common/volume.h"
#include "engines/common/volume_error.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/dos_time.h"
#include "platform/dos/whole_file.h"

namespace {

bool same_place(const PlaceState& a, const PlaceState& b)
{
    return a.exists == b.exists && a.directory == b.directory && a.size == b.size && a.modified == b.modified &&
           a.phantom == b.phantom;
}

RestoreOutcome drive_failure(int dos_errno, const std::string& path, const char* doing, std::string* why)
{
    if (dos_errno == DOS_ENOSPC) {
        *why = path + " is out of space on device";
        return RestoreOutcome::place_full;
    }
    if (dos_errno == DOS_EACCES) {
        *why = path + " is read only or locked";
        return RestoreOutcome::place_read_only;
    }
    if (dos_errno == DOS_E2BIG) {
        *why = path + " is too long a path";
        return RestoreOutcome::place_failed;
    }
    *why = "cannot " + std::string(doing) + " " + path + " (DOS error " + std::to_string(dos_errno) + ")";
    return RestoreOutcome::place_failed;
}

// The host errno a failed copy_to left, in the DOS layer's numbers.
int copy_errno(int saved_errno)
{
    switch (saved_errno) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return DOS_ENOSPC;
    case EACCES:
    case EPERM:
    case EROFS: return DOS_EACCES;
    default: return dos_errno_from_host(saved_errno);
    }
}

}  // namespace

bool look_at_place(const std::string& dos_path, PlaceState* out)
{
    *out = PlaceState();
    DosStat st;
    if (dos_stat(dos_path.c_str(), &st) != 0) return dos_error() == DOS_ENOENT;
    out->exists = true;
    out->directory = (st.mode & DOS_S_IFDIR) != 0;
    out->size = st.size;
    out->modified = st.mtime;
    out->phantom = !out->directory && is_phantom(st.size, st.packed);
    return true;
}

int make_directories_for(const std::string& dos_path)
{
    // Each prefix ending before a backslash past the root's.
    const std::size_t root = dos_path.find('\\');
    if (root == std::string::npos) return 0;
    for (std::size_t at = dos_path.find('\\', root + 1); at != std::string::npos; at = dos_path.find('\\', at + 1)) {
        const std::string dir = dos_path.substr(0, at);
        DosPath p;
        if (dos_resolve(dir.c_str(), &p) != 0) return dos_error() != 0 ? dos_error() : DOS_ENOENT;
        if (p.exists) {
            if (!p.is_dir) return DOS_EACCES;
            continue;
        }
        if (dos_mkdir(dir.c_str()) != 0) return dos_error();
    }
    return 0;
}

RestoreOutcome restore_member(VolumeReader* reader, const RestoreTarget& target, std::string* why)
{
    const std::string& path = target.dos_path;
    if (int rc = make_directories_for(path)) return drive_failure(rc, path, "make the directory of", why);
    WholeFile file;
    if (whole_create(path.c_str(), &file) != 0) return drive_failure(dos_error(), path, "write", why);
    errno = 0;
    const int rc = reader->copy_to(file.fd);
    if (rc != 0) {
        const int saved = errno;
        whole_discard(&file);
        if (rc == volume_checksum) {
            *why = path + " was not restored: its copy does not match its checksum";
            return RestoreOutcome::bad_checksum;
        }
        if (rc == volume_io && saved != 0) return drive_failure(copy_errno(saved), path, "write", why);
        *why = path + " was not restored: " + volume_error_text();
        return RestoreOutcome::volume_failed;
    }
    if (int code = dos_set_file_time(file.fd, target.packed)) {
        whole_discard(&file);
        return drive_failure(dos_errno_from_doserr(code), path, "date", why);
    }
    PlaceState now;
    if (!look_at_place(path, &now) || !same_place(now, target.seen)) {
        whole_discard(&file);
        *why = path + " changed on the disk while it was being restored; it is kept as it is";
        return RestoreOutcome::place_changed;
    }
    if (whole_commit(&file, -1) != 0) return drive_failure(dos_error(), path, "write", why);
    const std::uint8_t kept = target.attributes & (DA_READONLY | DA_HIDDEN | DA_SYSTEM | DA_ARCHIVE);
    if (kept != DA_ARCHIVE) {
        if (int code = dos_set_attributes(path.c_str(), kept)) {
            *why = path + " was restored, but its attributes could not be set (DOS error " + std::to_string(code) + ")";
            return RestoreOutcome::place_failed;
        }
    }
    return RestoreOutcome::restored;
}
