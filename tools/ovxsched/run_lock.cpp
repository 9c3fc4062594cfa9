/*
 * Guards an automatic run with two byte locks in one file of the catalog directory. take_run must
 * come first, because it opens the file whose descriptor workstation_free uses. The run byte then
 * stays locked until the object is destroyed, while the workstation byte is only tried and given
 * back.
 */
#include "run_lock.h"

#include <fcntl.h>
#include <time.h>

#include "catalog/catalog.h"
#include "catalog/report.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/lock.h"

namespace {

constexpr unsigned run_byte = 1;
constexpr unsigned workstation_byte = 0;

}  // namespace

RunLock::~RunLock()
{
    if (held_) dos_unlock(fd_, run_byte, 1);
    // Tested apart from held_, since a refused lock leaves the file open without the byte being
    // held.
    if (fd_ >= 0) dos_close(fd_);
}

bool RunLock::take_run(std::string* why)
{
    // Without a reporter the storage layers only remember their failures:
    // a missing catalog directory is told here, not fatal.
    install_storage_reporter(nullptr);
    locate_catalog_dir();
    if (last_storage_message() == 807) {
        *why = "no catalog directory (\\OVX with ASDB.RVK) on the current drive or along the DOS path";
        return false;
    }
    fd_ = dos_open(catalog_path("\\OVXLOCK"), O_RDWR | O_CREAT);
    if (fd_ < 0) {
        *why = std::string("the lock file ") + catalog_path("\\OVXLOCK") + " cannot be opened";
        return false;
    }
    const int r = dos_lock(fd_, run_byte, 1);
    if (r != 0) {
        *why = r == DOSERR_LOCK_VIOLATION ? "another automatic run is in progress" : "the lock file refuses locks";
        return false;
    }
    held_ = true;
    return true;
}

bool RunLock::workstation_free(int seconds, std::string* why)
{
    for (int waited = 0;; ++waited) {
        const int r = dos_lock(fd_, workstation_byte, 1);
        if (r == 0) {
            dos_unlock(fd_, workstation_byte, 1);
            return true;
        }
        // Only a lock violation is worth waiting for. With seconds at 60 there are up to 61 tries,
        // one second apart; with 0 there is a single try.
        if (r != DOSERR_LOCK_VIOLATION || waited >= seconds) break;
        timespec t{1, 0};
        nanosleep(&t, nullptr);
    }
    *why = "the Workstation Catalog is locked by another user";
    return false;
}
