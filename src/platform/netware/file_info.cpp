// file_info: the file status through the shell's file scan on a NetWare drive,
// through DOS elsewhere.
#include <climits>

#include "platform/dos/dos_error.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/dos_time.h"
#include "platform/netware/file_ops.h"
#include "platform/netware/net_route.h"
#include "platform/netware/net_state.h"
#include "platform/netware/nw_requests.h"

namespace {

// A time value (signed 32 bits) of a host time, held at the ends of its range.
int32_t time_value(std::time_t t) {
    // The comparison is made before narrowing, so a later time becomes INT32_MAX instead of
    // wrapping to a negative value.
    if (t > INT32_MAX) return INT32_MAX;
    if (t < INT32_MIN) return INT32_MIN;
    return int32_t(t);
}

// The scan below is asked only for the last update, so that one time fills all three fields.
void set_times(FileInfo* record, std::time_t t) {
    record->access_time = record->modify_time = record->change_time = time_value(t);
}

}  // namespace

int file_info(const char* path, FileInfo* record) {
    std::string prepared;
    // A true result from prepare_path means the path still names another drive, which the DOS
    // route serves.
    if (!on_netware_drive() || prepare_path(path, Prepare::FileInfo, &prepared)) {
        DosStat st;
        if (dos_stat(path, &st) != 0) return -1;
        record->mode = st.mode;
        record->size = st.size;
        record->access_time = time_value(st.atime);
        record->modify_time = time_value(st.mtime);
        record->change_time = time_value(st.ctime);
        return 0;
    }
    if (too_long_for_shell(prepared)) {
        set_dos_error(DOS_E2BIG);
        return -1;
    }
    // 0xFFFF starts a new scan; one entry is enough, so the sequence number written back is not
    // used.
    uint16_t sequence = 0xFFFF;
    uint8_t attributes = 0;
    uint32_t size = 0, updated = 0;
    int rc = nw_scan_file_info(drive_handle(), prepared.c_str(), NW_SEARCH_ALL, &sequence, nullptr, &attributes,
                               nullptr, &size, nullptr, nullptr, &updated, nullptr, nullptr);
    // Set on success too, where rc is 0 and clears an earlier error.
    set_dos_error(rc);
    if (rc != 0) {
        // The scan can fail because the path names a directory, so that is tested before giving
        // up; size and times then stay untouched.
        if (!is_directory(prepared.c_str())) return -1;
        record->mode = FI_DIRECTORY;
        return 0;
    }
    set_times(record, host_time_from_packed(updated));
    // A read-only file gets 0x8000 | 0x0100 = 0x8100, a writable one 0x8180.
    record->mode = FI_REGULAR | FI_READABLE | ((attributes & DA_READONLY) ? 0 : FI_WRITABLE);
    record->size = size;
    return 0;
}
