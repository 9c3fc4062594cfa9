// Byte order of the shell request buffers, and bounded readers and writers for
// them. The 16-bit lengths at the head of request and reply buffers are in the
// processor's order (low byte first); every number inside the fields is stored
// high byte first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/le.h"
#include "platform/netware/nw_requests.h"

// Sequential writer of request or reply fields into [p, p + room). A field that
// does not fit is not written and marks the writer as overflowed.
class FieldWriter {
public:
    FieldWriter(uint8_t* p, size_t room) : p_(p), room_(room) {}
    void byte(uint8_t v) { bytes(&v, 1); }
    // A field stored high byte first: the value swapped into memory order.
    void word(uint16_t v) {
        uint8_t b[2];
        put_u16(b, swap_word(v));
        bytes(b, 2);
    }
    void dword(uint32_t v) {
        uint8_t b[4];
        put_u32(b, swap_long(v));
        bytes(b, 4);
    }
    void zeros(size_t n);
    void bytes(const void* data, size_t n);
    // A length byte and the text; above 255 characters nothing is written and
    // the writer counts as overflowed.
    void counted(const std::string& text);
    // The text in a field of n bytes, zero-filled, cut at n bytes.
    void padded(const std::string& text, size_t n);
    size_t used() const { return used_; }
    bool ok() const { return ok_; }

private:
    uint8_t* p_;
    size_t room_;
    size_t used_ = 0;
    bool ok_ = true;
};

// Sequential reader of fields from [p, p + size); reading past the end gives
// zeros and marks the reader as short.
class FieldReader {
public:
    FieldReader(const uint8_t* p, size_t size) : p_(p), size_(size) {}
    uint8_t byte();
    uint16_t word() { return swap_word(get_u16(take(2))); }
    uint32_t dword() { return swap_long(get_u32(take(4))); }
    // n bytes as text, up to the first zero byte.
    std::string text(size_t n);
    // A length byte and that many bytes.
    std::string counted() { return text(byte()); }
    bool ok() const { return ok_; }

private:
    const uint8_t* take(size_t n);
    const uint8_t* p_;
    size_t size_;
    size_t pos_ = 0;
    bool ok_ = true;
    uint8_t zero_[4] = {};
};
