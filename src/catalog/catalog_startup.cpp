// Start-up: where the Workstation Catalog is, the lock test, the kit.
#include <fcntl.h>

#include <cstdio>
#include <cstring>

#include "catalog/catalog_state.h"
#include "platform/dos/dos_env.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/lock.h"
#include "platform/isam/isam.h"

namespace {

constexpr int longest_catalog_name = 12;

// catalog_dir from the place "ASDB.RVK" was found along PATH. A drive letter
// found gives that drive's "\OVX"; a relative directory is taken on the
// current drive; a name found in the current directory itself gives the
// current directory. False when the result does not fit.
bool catalog_dir_from(const char* found, char drive, char* dir) {
    const char* cut = std::strrchr(found, '\\');
    int n = 0;
    if (cut && found[1] == ':') {
        n = std::snprintf(dir, catalog_path_size, "%c:\\OVX", found[0]);
    } else if (cut) {
        n = std::snprintf(dir, catalog_path_size, "%c:%.*s", drive, static_cast<int>(cut - found), found);
    } else {
        char cwd[DOS_CWD_SIZE];
        if (dos_drive_directory(0, cwd, sizeof cwd) != 0) return false;
        n = std::snprintf(dir, catalog_path_size, "%c:%s", drive, std::strcmp(cwd, "\\") == 0 ? "" : cwd);
    }
    // Room is left for the longest name put after it ("\command.bat").
    return n > 0 && n + longest_catalog_name < catalog_path_size;
}

}  // namespace

bool set_catalog_dir(const char* dir) {
    CatalogState& s = catalog_state();
    int n = std::snprintf(s.dir, sizeof s.dir, "%s", dir);
    return n >= 0 && n + longest_catalog_name < catalog_path_size;
}

void locate_catalog_dir() {
    CatalogState& s = catalog_state();
    char drive = static_cast<char>('A' + dos_current_disk());
    std::snprintf(s.dir, sizeof s.dir, "%c:\\OVX", drive);
    if (catalog_file_exists(catalog_path(name_workstation))) return;
    char found[DOS_PATH_MAX + 1] = "ASDB.RVK";
    if (!find_on_path(found, sizeof found) || !catalog_dir_from(found, drive, s.dir)) catalog_message(807);
}

namespace {

int open_lock_file(const char* name) { return dos_open(catalog_path(name), O_RDWR | O_CREAT); }

// The lock test: a lock taken and released on "\TMPTEST" shows that locking
// works here; only then is "\OVXLOCK" kept open as the lock file.
void prepare_lock() {
    CatalogState& s = catalog_state();
    s.lock_fd = -1;
    s.lock_held = false;
    int fd = open_lock_file("\\TMPTEST");
    if (fd >= 0) {
        if (blocking_lock(fd) == 0) {
            blocking_unlock(fd);
            dos_close(fd);
            s.lock_fd = open_lock_file("\\OVXLOCK");
        } else {
            dos_close(fd);
        }
    }
    dos_unlink(catalog_path("\\TMPTEST"));
}

}  // namespace

void catalog_startup() {
    locate_catalog_dir();
    prepare_lock();
    check_catalog(isam_init(6, 32, 4));
    open_catalogs();
}
