// The bindery requests of the shell (E3h/36h, E3h/3Dh). Layouts: nw_layouts.h.
#include <cstdio>
#include <cstring>

#include "platform/netware/nw_buffers.h"
#include "platform/netware/nw_requests.h"
#include "platform/netware/shell.h"

// Two lookups in the bindery: an object ID gives a name and type, and an object's name, type and
// property give one segment of the property's value. Both write the request fields in layout
// order, send them, and return a nonzero code before touching any output. Each output pointer may
// be null.
int nw_object_name(uint32_t object_id, char* name, size_t size, uint16_t* type) {
    RequestBuffer request(NW_GET_OBJECT_NAME);
    request.fields().dword(object_id);
    ReplyBuffer<NW_OBJECT_NAME_ROOM> reply;
    int rc = send_request(NW_SERVER_SERVICES, request, reply.data());
    if (rc != 0) return rc;
    FieldReader f = reply.fields();
    f.dword();  // the object ID asked for
    uint16_t object_type = f.word();
    std::string object = f.text(NW_OBJECT_NAME_FIELD);
    if (type) *type = object_type;
    if (name && size) std::snprintf(name, size, "%s", object.c_str());
    return 0;
}

int nw_read_property(const char* name, uint16_t type, const char* property, uint8_t segment, uint8_t* value,
                     uint8_t* more, uint8_t* flags) {
    RequestBuffer request(NW_READ_PROPERTY);
    FieldWriter& f = request.fields();
    f.word(type);
    f.counted(name);
    f.byte(segment);
    f.counted(property);
    ReplyBuffer<NW_PROPERTY_ROOM> reply;
    int rc = send_request(NW_SERVER_SERVICES, request, reply.data());
    if (rc != 0) return rc;
    // Copied raw because the value may hold zero bytes, at which text() would stop; value needs
    // room for the whole field.
    if (value) std::memcpy(value, reply.data() + NW_HEAD_SIZE, NW_PROPERTY_VALUE_FIELD);
    FieldReader r = reply.fields();
    // Read only to move the reader past the value to the two bytes behind it.
    r.text(NW_PROPERTY_VALUE_FIELD);
    uint8_t more_segments = r.byte();
    uint8_t property_flags = r.byte();
    if (more) *more = more_segments;
    if (flags) *flags = property_flags;
    return 0;
}
