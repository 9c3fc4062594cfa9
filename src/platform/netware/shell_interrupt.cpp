// The emulated shell's entry: INT 21h functions E2h, E3h (buffer requests, by
// a table of subfunctions), E9h, EFh and F0h (registers only).
#include "platform/netware/shell.h"

#include "platform/netware/nw_bytes.h"
#include "platform/netware/nw_layouts.h"
#include "platform/netware/shell_handlers.h"
#include "platform/netware/shell_state.h"

namespace {

struct BufferRequest {
    uint8_t function;
    uint8_t subfunction;
    size_t room;  // reply room the request needs
    ShellHandler handler;
};

// The room is a minimum checked before the handler runs. Get Directory Path asks for just the
// length byte because its path varies in length; requests without reply fields ask for 0.
constexpr BufferRequest buffer_requests[] = {
    {NW_DIRECTORY_SERVICES, NW_GET_DIRECTORY_PATH, 1, shell_get_directory_path},
    {NW_DIRECTORY_SERVICES, NW_CREATE_DIRECTORY, 0, shell_create_directory},
    {NW_DIRECTORY_SERVICES, NW_DELETE_DIRECTORY, 0, shell_delete_directory},
    {NW_DIRECTORY_SERVICES, NW_ALLOC_TEMP_HANDLE, NW_TEMP_HANDLE_ROOM, shell_alloc_temp_handle},
    {NW_DIRECTORY_SERVICES, NW_DEALLOC_HANDLE, 0, shell_dealloc_handle},
    {NW_SERVER_SERVICES, NW_SCAN_FILE_INFO, NW_SCAN_ROOM, shell_scan_file_info},
    {NW_SERVER_SERVICES, NW_SET_FILE_INFO, 0, shell_set_file_info},
    {NW_SERVER_SERVICES, NW_GET_OBJECT_NAME, NW_OBJECT_NAME_ROOM, shell_get_object_name},
    {NW_SERVER_SERVICES, NW_READ_PROPERTY, NW_PROPERTY_ROOM, shell_read_property},
};

int buffer_request(uint8_t function, const uint8_t* request, uint8_t* reply) {
    if (!request || !reply) return NW_FAILURE;
    // The length word counts the subfunction byte as well. A Get Directory Path request for handle
    // 5 is the bytes 02 00 01 05: length 2, subfunction 01h, then the handle, which is left for
    // the handler to read.
    FieldReader fields(request + NW_HEAD_SIZE, get_u16(request));
    uint8_t subfunction = fields.byte();
    size_t room = get_u16(reply);
    if (!fields.ok()) return NW_FAILURE;
    for (const BufferRequest& b : buffer_requests) {
        if (b.function != function || b.subfunction != subfunction) continue;
        if (room < b.room) return NW_FAILURE;
        FieldWriter out(reply + NW_HEAD_SIZE, room);
        int rc = b.handler(fields, out);
        // A handler's own error code passes through unchanged, but its success becomes a failure
        // if the writer reports that the reply did not go well.
        return rc == NW_SUCCESS && !out.ok() ? NW_FAILURE : rc;
    }
    return NW_FAILURE;
}

void emulated_shell(ShellRegisters* r) {
    // The sync runs on every call, ahead of any use of handles or tables, and its result decides
    // whether a shell answers at all.
    bool loaded = shell_sync();
    r->es_si = nullptr;
    if (r->ah == NW_DIRECTORY_SERVICES || r->ah == NW_SERVER_SERVICES) {
        r->al = uint8_t(loaded ? buffer_request(r->ah, r->ds_si, r->es_di) : NW_FAILURE);
        return;
    }
    // AL carries the subfunction in and the result out, so it is saved before being cleared. A
    // subfunction that matches no branch below therefore returns 0.
    uint8_t sub = r->al;
    r->al = 0;
    if (!loaded) {
        // For E9h AH returns the handle's status flags, so it must not keep the function number,
        // whose bit 0 would read as a permanent handle.
        if (r->ah == NW_DRIVE_HANDLE) r->ah = 0;
        return;
    }
    if (r->ah == NW_DRIVE_HANDLE && sub == NW_GET_DRIVE_HANDLE) {
        // Drive 5 becomes 'F'; numbers from 26 up have no letter and get handle 0.
        char drive = r->dx < 26 ? char('A' + r->dx) : 0;
        r->al = drive ? shell_drive_handle(drive) : 0;
        r->ah = r->al ? 0x01 : 0x00;  // permanent handle
    } else if (r->ah == NW_SHELL_TABLES && sub == NW_CONNECTION_TABLE) {
        r->es_si = shell_connection_table();
    } else if (r->ah == NW_SHELL_TABLES && sub == NW_SERVER_NAME_TABLE) {
        r->es_si = shell_server_table();
    } else if (r->ah == NW_CONNECTIONS && sub == NW_DEFAULT_CONNECTION) {
        r->al = uint8_t(shell_default_connection());
    } else if (r->ah == NW_CONNECTIONS && sub == NW_PRIMARY_CONNECTION) {
        r->al = uint8_t(shell_primary_connection());
    }
}

ShellBackend backend = nullptr;

}  // namespace

ShellBackend set_shell_backend(ShellBackend b) {
    ShellBackend previous = backend;
    backend = b;
    return previous;
}

// The backend is looked up on each call, so a replacement takes effect from the next request.
void shell_interrupt(ShellRegisters* r) { (backend ? backend : emulated_shell)(r); }

int shell_request(uint8_t function, const uint8_t* request, uint8_t* reply) {
    ShellRegisters r;
    r.ah = function;
    r.ds_si = request;
    r.es_di = reply;
    shell_interrupt(&r);
    // AL starts at 0, so a backend that leaves it untouched reports success.
    return r.al;
}
