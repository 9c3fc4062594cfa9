// Bounded field readers and writers of the shell request buffers.
#include "platform/netware/nw_bytes.h"

#include <cstring>

// The checks that keep field access inside its buffer. A failure sticks: once ok_ is false, a
// writer adds nothing more and a reader gives zeros or empty text, so callers can run through a
// whole layout and test once.
void FieldWriter::bytes(const void* data, size_t n) {
    if (!ok_ || n > room_ - used_) {
        ok_ = false;
        return;
    }
    if (n) std::memcpy(p_ + used_, data, n);
    used_ += n;
}

void FieldWriter::zeros(size_t n) {
    if (!ok_ || n > room_ - used_) {
        ok_ = false;
        return;
    }
    std::memset(p_ + used_, 0, n);
    used_ += n;
}

void FieldWriter::counted(const std::string& text) {
    if (text.size() > 255) {
        ok_ = false;
        return;
    }
    byte(uint8_t(text.size()));
    bytes(text.data(), text.size());
}

void FieldWriter::padded(const std::string& text, size_t n) {
    size_t k = text.size() < n ? text.size() : n;
    bytes(text.data(), k);
    zeros(n - k);
}

const uint8_t* FieldReader::take(size_t n) {
    if (!ok_ || n > size_ - pos_) {
        ok_ = false;
        pos_ = size_;
        // zero_ has four bytes, enough for a byte, word or dword.
        return zero_;
    }
    const uint8_t* at = p_ + pos_;
    pos_ += n;
    return at;
}

uint8_t FieldReader::byte() { return *take(1); }

std::string FieldReader::text(size_t n) {
    // Tested before take(), because a longer text read from the four bytes of zero_ would run past
    // them.
    if (!ok_ || n > size_ - pos_) {
        take(n);
        return std::string();
    }
    const char* at = reinterpret_cast<const char*>(take(n));
    return std::string(at, strnlen(at, n));
}
