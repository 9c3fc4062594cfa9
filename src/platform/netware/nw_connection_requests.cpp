// Drives and connections (E9h/00h, EFh/02h, EFh/04h, F0h/02h, F0h/05h): the
// shell answers these in registers and in tables of its own.
#include <cstdio>
#include <cstring>

#include "platform/netware/nw_requests.h"
#include "platform/netware/shell.h"

namespace {

// Every request here loads registers, raises the shell interrupt and picks the answer from the
// returned registers or from a table that es_si points to. The tables belong to the shell, so the
// wrappers copy out what they need.
ShellRegisters call(uint8_t function, uint8_t subfunction, uint16_t dx = 0) {
    ShellRegisters r;
    r.ah = function;
    r.al = subfunction;
    r.dx = dx;
    shell_interrupt(&r);
    return r;
}

}  // namespace

int nw_drive_info(int drive, uint16_t* connection, uint8_t* handle) {
    // Drives count from 0; one out of range reports status 0, no network drive, and leaves the
    // outputs alone.
    if (drive < 0 || drive >= NW_DRIVE_SLOTS) return 0;
    if (connection) {
        ShellRegisters table = call(NW_SHELL_TABLES, NW_CONNECTION_TABLE);
        *connection = table.es_si ? table.es_si[drive] : 0;
    }
    ShellRegisters r = call(NW_DRIVE_HANDLE, NW_GET_DRIVE_HANDLE, uint16_t(drive));
    if (handle) *handle = r.al;
    return r.ah;
}

int nw_primary_connection() { return call(NW_CONNECTIONS, NW_PRIMARY_CONNECTION).al; }

int nw_server_name(int connection, char* buffer, size_t size) {
    // Connection 0 stands for the shell's default connection.
    if (connection == 0) connection = call(NW_CONNECTIONS, NW_DEFAULT_CONNECTION).al;
    if (connection < 1 || connection > NW_MAX_CONNECTIONS) return NW_FAILURE;
    ShellRegisters table = call(NW_SHELL_TABLES, NW_SERVER_NAME_TABLE);
    if (!table.es_si) return NW_FAILURE;
    // Connections count from 1: connection 3 has its entry at 2 * NW_SERVER_ENTRY.
    const char* entry = reinterpret_cast<const char*>(table.es_si + (connection - 1) * NW_SERVER_ENTRY);
    // The length is bounded because a name filling its entry need not end in a zero; the precision
    // in the format below keeps the same bound.
    size_t n = strnlen(entry, NW_SERVER_ENTRY);
    if (n == 0) return NW_FAILURE;
    if (buffer && size) std::snprintf(buffer, size, "%.*s", int(n), entry);
    return 0;
}
