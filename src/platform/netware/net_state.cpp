// The network state and the drive probe.
#include "platform/netware/net_state.h"

#include "platform/netware/nw_requests.h"

namespace {

// Holds one snapshot of the probed drive, which net_probe_drive rebuilds and the accessors read. A
// probe clears the old values first, so one that stops early leaves no server or handles from the
// previous drive.
uint16_t flags = 0;
char drive_letter = 0;
uint16_t connection = 0;
uint8_t handle = 0;
uint8_t root = 0;
char server[NW_SERVER_NAME_SIZE] = "";

}  // namespace

uint16_t net_flags() { return flags; }
char current_drive() { return drive_letter; }
uint16_t drive_connection() { return connection; }
uint8_t drive_handle() { return handle; }
uint8_t root_handle() { return root; }
const char* server_name() { return server; }

bool netware_mode() { return (flags & (NET_SHELL | NET_DRIVE)) == (NET_SHELL | NET_DRIVE); }

uint16_t net_probe_drive(int n) {
    // The old root handle must be freed before root is zeroed below, or its number would be lost.
    if (root) nw_free_handle(root);
    drive_letter = n >= 1 && n <= 26 ? char('A' + n - 1) : 0;
    connection = 0;
    handle = root = 0;
    server[0] = 0;
    flags = 0;
    if (nw_primary_connection() == 0) return flags;
    flags = NET_SHELL;
    // The shell counts drives from 0, so F, n = 6, is asked for as 5.
    int status = nw_drive_info(n - 1, &connection, &handle);
    if (status & 0x03) {  // a permanent or temporary network handle
        flags |= NET_DRIVE;
        nw_temp_handle(handle, "\\", '^', &root, nullptr);
        nw_server_name(connection, server, sizeof server);
    }
    return flags;
}
