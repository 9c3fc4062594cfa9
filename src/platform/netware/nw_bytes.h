// Byte order of the shell request buffers, and bounded readers and writers for
// them. The 16-bit lengths at the head of request and reply buffers are in the
// processor's order (low byte first); every number inside the fields is stored
// high byte first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/netware/nw_requests.h"

// Little-endian load and store, as the processor keeps numbers in memory.
inline uint16_t load_le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t load_le32(const uint8_t* p) { return load_le16(p) | (uint32_t(load_le16(p + 2)) << 16); }
inline void store_le16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void store_le32(uint8_t* p, uint32_t v) {
    store_le16(p, uint16_t(v));
    store_le16(p + 2, uint16_t(v >> 16));
}

// Sequential writer of request or reply fields into [p, p + room). A field that
// does not fit is not written and marks the writer as overflowed.
class FieldWriter {
public:
    FieldWriter(uint8_t* p, size_t room) : p_(p), room_(room) {}
    void byte(uint8_t v) { bytes(&v, 1); }
    // A field stored high byte first: the value swapped into memory order.
    void word(uint16_t v) {
        uint8_t b[2];
        store_le16(b, swap_word(v));
        bytes(b, 2);
    }
    void dword(uint32_t v) {
        uint8_t b[4];
        store_le32(b, swap_long(v));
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
    uint16_t word() { return swap_word(load_le16(take(2))); }
    uint32_t dword() { return swap_long(load_le32(take(4))); }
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
