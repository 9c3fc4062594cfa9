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

// A SHA-256 whose updates run on a thread of their own, so hashing a chunk
// overlaps with writing it: update() starts on the chunk, which must stay
// unchanged until wait() (or the next update, which waits first). Small
// chunks are hashed at once, where a hand-over costs more than it saves.
class OverlappedSha256 {
public:
    OverlappedSha256();
    ~OverlappedSha256();
    OverlappedSha256(const OverlappedSha256&) = delete;
    OverlappedSha256& operator=(const OverlappedSha256&) = delete;

    void update(const void* data, std::size_t n);
    void wait();
    // Waits, then the digest as Sha256::hex does; the object starts again.
    std::string hex();

private:
    void* state_ = nullptr;  // the worker's state (sha256.cpp)
};
