// Shared inside the NetWare layer only: the request and reply buffers that the
// wrappers build and send (layouts: nw_layouts.h).
#pragma once

#include <cstdint>

#include "platform/netware/nw_bytes.h"
#include "platform/netware/nw_layouts.h"

// A request: the length word, then the subfunction and the fields written
// through fields(); the length is set when the buffer is sent.
class RequestBuffer {
public:
    explicit RequestBuffer(uint8_t subfunction) : fields_(bytes_ + NW_HEAD_SIZE, sizeof bytes_ - NW_HEAD_SIZE) {
        fields_.byte(subfunction);
    }
    FieldWriter& fields() { return fields_; }
    bool ok() const { return fields_.ok(); }
    const uint8_t* finish() {
        put_u16(bytes_, uint16_t(fields_.used()));
        return bytes_;
    }

private:
    uint8_t bytes_[NW_REQUEST_MAX];
    FieldWriter fields_;
};

// A reply with room for Room bytes of fields.
template <size_t Room>
class ReplyBuffer {
public:
    ReplyBuffer() { put_u16(bytes_, uint16_t(Room)); }
    uint8_t* data() { return bytes_; }
    FieldReader fields() const { return FieldReader(bytes_ + NW_HEAD_SIZE, Room); }

private:
    uint8_t bytes_[NW_HEAD_SIZE + Room] = {};
};

// Sends a request: the completion code, or NW_INVALID_PATH for a request whose
// path or name does not fit its length byte (nothing is sent).
int send_request(uint8_t function, RequestBuffer& request, uint8_t* reply);
