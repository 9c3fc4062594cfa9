// SHA-256 through libcrypto's EVP interface.
#include "engines/common/sha256.h"

#include <openssl/evp.h>

#include <condition_variable>
#include <mutex>
#include <new>
#include <thread>

namespace {

EVP_MD_CTX* as_ctx(void* p) { return static_cast<EVP_MD_CTX*>(p); }

}  // namespace

Sha256::Sha256() : ctx_(EVP_MD_CTX_new()) {
    if (!ctx_) throw std::bad_alloc();
    reset();
}

Sha256::~Sha256() { EVP_MD_CTX_free(as_ctx(ctx_)); }

void Sha256::reset() { EVP_DigestInit_ex(as_ctx(ctx_), EVP_sha256(), nullptr); }

void Sha256::update(const void* data, std::size_t n) {
    if (n) EVP_DigestUpdate(as_ctx(ctx_), data, n);
}

std::string Sha256::hex() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_DigestFinal_ex(as_ctx(ctx_), digest, &n);
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * n);
    for (unsigned i = 0; i < n; ++i) {
        text += digits[digest[i] >> 4];
        text += digits[digest[i] & 15];
    }
    reset();
    return text;
}

std::string sha256_hex(const void* data, std::size_t n) {
    Sha256 s;
    s.update(data, n);
    return s.hex();
}

bool is_sha256_hex(const std::string& text) {
    if (text.size() != sha256_hex_size) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

namespace {

// Chunks below this are hashed on the caller's thread.
constexpr std::size_t overlap_threshold = 64 * 1024;

struct Worker {
    Sha256 sha;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable done;
    const void* data = nullptr;
    std::size_t size = 0;
    bool busy = false;
    bool stop = false;
    std::thread thread;

    void run() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return busy || stop; });
            if (stop) return;
            const void* d = data;
            std::size_t n = size;
            lock.unlock();
            sha.update(d, n);
            lock.lock();
            busy = false;
            done.notify_one();
        }
    }
};

Worker* as_worker(void* p) { return static_cast<Worker*>(p); }

}  // namespace

OverlappedSha256::OverlappedSha256() {
    Worker* w = new Worker;
    state_ = w;
    w->thread = std::thread([w] { w->run(); });
}

OverlappedSha256::~OverlappedSha256() {
    Worker* w = as_worker(state_);
    {
        std::lock_guard<std::mutex> lock(w->mutex);
        w->stop = true;
    }
    w->wake.notify_one();
    w->thread.join();
    delete w;
}

void OverlappedSha256::wait() {
    Worker* w = as_worker(state_);
    std::unique_lock<std::mutex> lock(w->mutex);
    w->done.wait(lock, [w] { return !w->busy; });
}

void OverlappedSha256::update(const void* data, std::size_t n) {
    wait();
    Worker* w = as_worker(state_);
    if (n < overlap_threshold) {
        w->sha.update(data, n);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(w->mutex);
        w->data = data;
        w->size = n;
        w->busy = true;
    }
    w->wake.notify_one();
}

std::string OverlappedSha256::hex() {
    wait();
    return as_worker(state_)->sha.hex();
}
