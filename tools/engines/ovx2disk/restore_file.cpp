/*
 * Puts one file at a time on a drive: begin makes the directories and the new file, write feeds
 * it, finish dates it and puts it in its place, abandon drops it. Between begin and finish the
 * caller hands over what it found at the place through saw, since finish compares that with a
 * fresh look and refuses on a difference. Most drive errors become an outcome and a sentence in
 * one shared function. The set of known directories outlives a file, so later files skip the
 * checks on shared parents.
 */
#include "engines/ovx2disk/restore_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "engines/ovx2disk/dos_case.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/dos_time.h"

namespace {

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
    *why = "cannot " + std::string(doing) + " " + path + " (error " + std::to_string(dos_errno) + ")";
    return RestoreOutcome::place_failed;
}

// Fills only the host's identity, time and size; exists is left to the caller, which sets it from
// the result or after its own checks.
bool host_look(const std::string& host, PlaceSeen* out)
{
    struct stat st;
    if (::stat(host.c_str(), &st) != 0) return false;
    out->device = st.st_dev;
    out->inode = st.st_ino;
    out->mtime_ns = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    out->state.size = std::uint64_t(st.st_size);
    return true;
}

// Two absent places are equal. Otherwise device and inode catch a file replaced under the same
// name, and time and size catch one rewritten in place; the DOS fields take no part.
bool same_place(const PlaceSeen& a, const PlaceSeen& b)
{
    if (a.state.exists != b.state.exists) return false;
    return !a.state.exists ||
           (a.device == b.device && a.inode == b.inode && a.mtime_ns == b.mtime_ns && a.state.size == b.state.size);
}

}  // namespace

// The place at a host path.
static bool look_at_host(const std::string& host, PlaceSeen* out)
{
    HostDosInfo info;
    if (!host_look(host, out) || host_dos_info(host.c_str(), &info) != 0) return false;
    out->state.exists = true;
    out->state.directory = (info.attributes & DA_DIRECTORY) != 0;
    out->state.modified = host_time_from_packed(info.packed);
    out->state.phantom = !out->state.directory && is_phantom(info.size, info.packed);
    return true;
}

bool look_at_place(const std::string& dos_path, PlaceSeen* out)
{
    *out = PlaceSeen();
    DosPath p;
    // Both codes count as a successful look at an empty place, with *out left at its defaults;
    // other errors make the look fail.
    if (dos_resolve(dos_path.c_str(), &p) != 0) return dos_error() == 0 || dos_error() == DOS_ENOENT;
    return !p.exists || look_at_host(p.host, out);
}

bool RestoreWriter::look(PlaceSeen* out) const
{
    *out = PlaceSeen();
    return !file_.replaces || look_at_host(file_.place, out);
}

RestoreOutcome make_directory_path(const std::string& dir, std::set<std::string>* known, std::string* why)
{
    // The walk starts after the root's backslash: for "C:\A\B" the parts are "C:\A" and then
    // "C:\A\B", the last one reached with at equal to npos. "C:" and "C:\" have nothing to make
    // and succeed at once.
    const std::size_t root = dir.find('\\');
    if (root == std::string::npos || root + 1 >= dir.size() || (known && known->count(upper_text(dir))))
        return RestoreOutcome::restored;
    for (std::size_t at = dir.find('\\', root + 1);; at = dir.find('\\', at + 1)) {
        const std::string part = dir.substr(0, at);
        if (!known || !known->count(upper_text(part))) {
            DosPath p;
            if (dos_resolve(part.c_str(), &p) != 0) return drive_failure(dos_error(), part, "reach", why);
            if (p.exists && !p.is_dir) {
                *why = part + " is a file, not a directory";
                return RestoreOutcome::place_failed;
            }
            if (!p.exists && dos_mkdir(part.c_str()) != 0)
                return drive_failure(dos_error(), part, "make the directory", why);
            if (known) known->insert(upper_text(part));
        }
        if (at == std::string::npos) break;
    }
    return RestoreOutcome::restored;
}

RestoreOutcome RestoreWriter::begin(const RestoreTarget& target, std::string* why)
{
    target_ = target;
    // A cleared seen_ says that nothing stood there, so without a call of saw, finish accepts the
    // file only if the place is still empty.
    seen_ = PlaceSeen();
    const std::size_t last = target_.dos_path.rfind('\\');
    if (last != std::string::npos) {
        const RestoreOutcome o = make_directory_path(target_.dos_path.substr(0, last), &directories_, why);
        if (o != RestoreOutcome::restored) return o;
    }
    if (whole_create(target_.dos_path.c_str(), &file_) != 0)
        return drive_failure(dos_error(), target_.dos_path, "write", why);
    return RestoreOutcome::restored;
}

// The data goes to the host as it comes, in the volume's large chunks,
// so that the date and time set before the file takes its place are its last
// change.
RestoreOutcome RestoreWriter::write(const void* data, std::size_t n, std::string* why)
{
    const char* from = static_cast<const char*>(data);
    while (n > 0) {
        const ssize_t written = ::write(file_.fd, from, n);
        if (written > 0) {
            from += written;
            n -= std::size_t(written);
            continue;
        }
        // A write of no bytes counts as a full disk, so the loop cannot spin. The error is copied
        // to e before whole_discard, which may change errno. An interrupted write is tried again,
        // and a quota or file size limit is reported as lack of space.
        const int e = written == 0 ? ENOSPC : errno;
        if (e == EINTR) continue;
        whole_discard(&file_);
        return drive_failure(e == EDQUOT || e == EFBIG ? DOS_ENOSPC : dos_errno_from_host(e), target_.dos_path,
                             "write", why);
    }
    return RestoreOutcome::restored;
}

RestoreOutcome RestoreWriter::finish(std::string* why)
{
    const std::string& path = target_.dos_path;
    if (int code = dos_set_file_time(file_.fd, target_.packed)) {
        whole_discard(&file_);
        return drive_failure(dos_errno_from_doserr(code), path, "date", why);
    }
    PlaceSeen now;
    now.state.exists = host_look(file_.place, &now);
    if (!same_place(now, seen_)) {
        whole_discard(&file_);
        *why = path + " changed on the disk while it was being restored; it is kept as it is";
        return RestoreOutcome::place_changed;
    }
    if (whole_commit(&file_, -1) != 0) return drive_failure(dos_error(), path, "write", why);
    // A new file has the archive attribute alone, as DOS gives it.
    const std::uint8_t kept = target_.attributes & (DA_READONLY | DA_HIDDEN | DA_SYSTEM | DA_ARCHIVE);
    // Attributes go on by path after the commit, so a failure here leaves the new file in its
    // place. Read only plus archive differs from archive alone and is set; an empty mask differs
    // too.
    if (kept != DA_ARCHIVE) {
        if (int code = dos_set_attributes(path.c_str(), kept)) {
            *why = path + " was restored, but its attributes could not be set (DOS error " + std::to_string(code) + ")";
            return RestoreOutcome::place_failed;
        }
    }
    return RestoreOutcome::restored;
}
