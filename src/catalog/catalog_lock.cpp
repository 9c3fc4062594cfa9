// The workstation lock: byte 0 of "\OVXLOCK" in catalog_dir.
#include "catalog/catalog_state.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/lock.h"

int lock_catalog() {
    CatalogState& s = catalog_state();
    // A lock already held, or no lock file at all (lock_fd is -1), counts as success, so the
    // caller then goes on.
    if (s.lock_held || s.lock_fd < 0) return 1;
    if (blocking_lock(s.lock_fd) != 0) return 0;
    s.lock_held = true;
    return 1;
}

int unlock_catalog() {
    CatalogState& s = catalog_state();
    if (!s.lock_held || s.lock_fd < 0) return 1;
    if (blocking_unlock(s.lock_fd) != 0) return 0;
    s.lock_held = false;
    return 1;
}

void close_lock_file() {
    CatalogState& s = catalog_state();
    // The unlock needs the descriptor, so it precedes the close.
    unlock_catalog();
    if (s.lock_fd >= 0) dos_close(s.lock_fd);
    s.lock_fd = -1;
}
