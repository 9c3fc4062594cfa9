// SHA-256 of a member's data (libcrypto's EVP digest, which uses the CPU's
// SHA instructions where there are any).
#pragma once

#include <cstddef>
#include <string>

constexpr int sha256_hex_size = 64;  // lower case hex digits, no terminator counted

class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void reset();
    void update(const void* data, std::size_t n);
    // The digest as 64 lower case hex digits; the object starts again afterwards.
    std::string hex();

private:
    void* ctx_ = nullptr;  // EVP_MD_CTX
};

// The hex digest of a whole buffer.
std::string sha256_hex(const void* data, std::size_t n);
// True for 64 lower case hex digits.
bool is_sha256_hex(const std::string& text);
