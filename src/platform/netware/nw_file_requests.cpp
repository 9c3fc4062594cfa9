// The file information requests of the shell (E3h/0Fh, E3h/10h). Layouts:
// nw_layouts.h.
#include <cstdio>

#include "platform/netware/nw_buffers.h"
#include "platform/netware/nw_requests.h"
#include "platform/netware/shell.h"

namespace {
// Reads and writes the directory entry of a file. A scan starts from this value and hands back a
// sequence number, which the caller passes in again to get the next match. Numbers cross in the
// shell's high-byte-first order, which the field reader and writer convert, while dates and times
// stay in their packed form.
constexpr uint16_t scan_start = 0xFFFF;
}

int nw_scan_file_info(uint8_t handle, const char* path, uint8_t search_attributes, uint16_t* sequence, char* name,
                      uint8_t* attributes, uint8_t* extended, uint32_t* size, uint16_t* created,
                      uint16_t* accessed, uint32_t* updated, uint32_t* archived, uint32_t* owner) {
    RequestBuffer request(NW_SCAN_FILE_INFO);
    // Without a sequence pointer each call starts a new scan, so it can only find the first match.
    request.fields().word(sequence ? *sequence : scan_start);
    request.fields().byte(handle);
    request.fields().byte(search_attributes);
    request.fields().counted(path);
    ReplyBuffer<NW_SCAN_ROOM> reply;
    int rc = send_request(NW_SERVER_SERVICES, request, reply.data());
    // A failed scan, which also covers no further match, leaves all outputs and the sequence as
    // they were.
    if (rc != 0) return rc;
    FieldReader f = reply.fields();
    // The reader is sequential, so every field is read even when its output is null; skipping one
    // would shift all that follow.
    uint16_t next = f.word();
    std::string file = f.text(NW_SCAN_NAME_FIELD);
    uint8_t attr = f.byte();
    uint8_t ext = f.byte();
    uint32_t bytes = f.dword();
    uint16_t create_date = f.word();
    uint16_t access_date = f.word();
    uint32_t update = f.dword();
    // The owner comes before the archive time in the reply, the reverse of the parameter order.
    uint32_t owner_id = f.dword();
    uint32_t archive = f.dword();
    if (sequence) *sequence = next;
    // name needs room for NW_FILE_NAME_SIZE bytes, as no size is passed.
    if (name) std::snprintf(name, NW_FILE_NAME_SIZE, "%s", file.c_str());
    if (attributes) *attributes = attr;
    if (extended) *extended = ext;
    if (size) *size = bytes;
    if (created) *created = create_date;
    if (accessed) *accessed = access_date;
    if (updated) *updated = update;
    if (owner) *owner = owner_id;
    if (archived) *archived = archive;
    return 0;
}

// Writes the whole set of fields in one request. A null date pointer does not leave its field out:
// a zero is sent in its place, so a caller that wants to keep a value should pass the one it
// scanned.
int nw_set_file_info(uint8_t handle, const char* path, uint8_t search_attributes, uint8_t attributes,
                     uint8_t extended, const uint16_t* created, const uint16_t* accessed, const uint32_t* updated,
                     const uint32_t* archived, uint32_t owner) {
    RequestBuffer request(NW_SET_FILE_INFO);
    FieldWriter& f = request.fields();
    f.byte(attributes);
    f.byte(extended);
    f.zeros(4);
    f.word(created ? *created : 0);
    f.word(accessed ? *accessed : 0);
    f.dword(updated ? *updated : 0);
    f.dword(owner);
    f.dword(archived ? *archived : 0);
    // The reserved bytes hold the place between the file's data and the handle, search attributes
    // and path that select it.
    f.zeros(NW_RESERVED_FIELD);
    f.byte(handle);
    f.byte(search_attributes);
    f.counted(path);
    ReplyBuffer<0> reply;
    return send_request(NW_SERVER_SERVICES, request, reply.data());
}
