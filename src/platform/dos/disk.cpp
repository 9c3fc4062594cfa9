// Drive selection (0Eh, 19h) and free space (36h) from statvfs.
#include "platform/dos/disk.h"

#include <sys/statvfs.h>


#include "platform/dos/dos_path.h"
#include "platform/dos/dos_state.h"

int select_drive(int n) {
    dos_select_disk(n - 1);
    return dos_current_disk() == n - 1 ? 0 : 1;
}

int disk_free(int n, DiskFree* out) {
    int number = n == 0 ? dos_current_disk() + 1 : n;
    const DosDrive* drive = number >= 1 && number <= 26 ? dos_drive(char('A' + number - 1)) : nullptr;
    if (!drive) return 1;
    struct statvfs vfs;
    int r = with_critical_retry(drive->letter, false, [&] {
        if (statvfs(drive->real_root.c_str(), &vfs) == 0 && drive_root_answers(*drive, nullptr)) return 0;
        return DOSERR_NOT_READY;
    });
    if (r != 0) return 1;
    uint64_t unit = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
    if (unit == 0) return 1;
    // A unit too large for the 32-bit cluster size is scaled down with the
    // counts scaled up, so the byte totals stay exact.
    uint64_t scale = 1;
    while (unit / scale > UINT32_MAX) scale *= 2;
    out->drive = uint16_t(number);
    out->bytes_per_cluster = uint32_t(unit / scale);
    out->total_clusters = uint64_t(vfs.f_blocks) * scale;
    out->free_clusters = uint64_t(vfs.f_bavail) * scale;
    return 0;
}
