// The directory requests of the shell (E2h). Layouts: nw_layouts.h.
#include <cstdio>

#include "platform/netware/nw_buffers.h"
#include "platform/netware/nw_requests.h"
#include "platform/netware/shell.h"

// Wrappers that create and delete directories, allocate and free handles, and turn a handle into a
// path. Each writes its fields in the order the shell expects, and paths are taken relative to the
// directory handle sent with them. A path over 255 characters marks the request as overflowed, and
// send_request then refuses it without calling the shell. A handle from nw_temp_handle stays
// allocated until nw_free_handle gets it.
int nw_create_directory(uint8_t handle, const char* path, uint8_t rights) {
    RequestBuffer request(NW_CREATE_DIRECTORY);
    request.fields().byte(handle);
    request.fields().byte(rights);
    request.fields().counted(path);
    ReplyBuffer<0> reply;
    return send_request(NW_DIRECTORY_SERVICES, request, reply.data());
}

int nw_delete_directory(uint8_t handle, const char* path) {
    RequestBuffer request(NW_DELETE_DIRECTORY);
    request.fields().byte(handle);
    // A zero fills the byte that carries the rights in the create request; without it the path
    // would start one byte early.
    request.fields().byte(0);
    request.fields().counted(path);
    ReplyBuffer<0> reply;
    return send_request(NW_DIRECTORY_SERVICES, request, reply.data());
}

int nw_temp_handle(uint8_t handle, const char* path, char letter, uint8_t* new_handle, uint8_t* rights) {
    RequestBuffer request(NW_ALLOC_TEMP_HANDLE);
    request.fields().byte(handle);
    request.fields().byte(uint8_t(letter));
    request.fields().counted(path);
    ReplyBuffer<NW_TEMP_HANDLE_ROOM> reply;
    int rc = send_request(NW_DIRECTORY_SERVICES, request, reply.data());
    // new_handle is left as it was on failure; net_probe_drive relies on this to keep its root
    // handle at 0.
    if (rc != 0) return rc;
    FieldReader fields = reply.fields();
    uint8_t got = fields.byte();
    // Both bytes are read in reply order, whichever outputs the caller wants.
    uint8_t mask = fields.byte();
    if (new_handle) *new_handle = got;
    if (rights) *rights = mask;
    return 0;
}

int nw_free_handle(uint8_t handle) {
    RequestBuffer request(NW_DEALLOC_HANDLE);
    request.fields().byte(handle);
    ReplyBuffer<0> reply;
    return send_request(NW_DIRECTORY_SERVICES, request, reply.data());
}

int nw_directory_path(uint8_t handle, char* buffer, size_t size) {
    RequestBuffer request(NW_GET_DIRECTORY_PATH);
    request.fields().byte(handle);
    ReplyBuffer<NW_PATH_ROOM> reply;
    int rc = send_request(NW_DIRECTORY_SERVICES, request, reply.data());
    if (rc != 0) return rc;
    FieldReader fields = reply.fields();
    // The reply holds a length byte and then the path, which has no terminator to rely on.
    std::string path = fields.counted();
    // A path longer than the buffer is cut, and the result is still 0.
    if (buffer && size) std::snprintf(buffer, size, "%s", path.c_str());
    return 0;
}
