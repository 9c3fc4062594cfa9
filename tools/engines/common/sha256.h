// SHA-256 of a member's data (libcrypto's EVP digest, which uses the CPU's
// SHA instructions where there are any).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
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

// SHA-256 on a thread of its own, fed a run of messages in order: the
// caller goes on reading and writing the next chunk, or the next message,
// while the last ones are hashed. update() hands a chunk over and returns a
// ticket; the chunk's memory must stay unchanged until wait(ticket).
// finish() ends the message: its digest (as Sha256::hex gives it) is handed
// to the function on the hashing thread, in the order the messages were
// ended. discard() drops the message begun. Small chunks of a message are
// hashed without a hand-over when nothing is queued before them.
class Sha256Pipeline {
public:
    using Deliver = std::function<void(const std::string& hex)>;
    Sha256Pipeline();
    ~Sha256Pipeline();  // waits for what is queued
    Sha256Pipeline(const Sha256Pipeline&) = delete;
    Sha256Pipeline& operator=(const Sha256Pipeline&) = delete;

    std::uint64_t update(const void* data, std::size_t n);
    void finish(Deliver deliver);
    void discard();
    // Until the job of the ticket (and every one before it) is done.
    void wait(std::uint64_t ticket);
    // Until everything handed over is done.
    void drain();

private:
    void* state_ = nullptr;  // the worker's state (sha256.cpp)
};
