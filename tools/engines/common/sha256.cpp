// SHA-256 through libcrypto's EVP interface.
#include "engines/common/sha256.h"

#include <openssl/evp.h>

#include <condition_variable>
#include <deque>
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

// Chunks below this are hashed on the caller's thread when nothing waits.
constexpr std::size_t overlap_threshold = 64 * 1024;

struct Job {
    enum Kind { data, finish, discard } kind = data;
    const void* bytes = nullptr;
    std::size_t size = 0;
    Sha256Pipeline::Deliver deliver;
};

struct Worker {
    Sha256 sha;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable done;
    std::deque<Job> jobs;
    std::uint64_t posted = 0;     // tickets handed out
    std::uint64_t completed = 0;  // jobs done, in order
    bool stop = false;
    std::thread thread;

    void run() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return !jobs.empty() || stop; });
            if (jobs.empty()) return;
            Job job = std::move(jobs.front());
            jobs.pop_front();
            lock.unlock();
            switch (job.kind) {
            case Job::data: sha.update(job.bytes, job.size); break;
            case Job::finish: job.deliver(sha.hex()); break;
            case Job::discard: sha.reset(); break;
            }
            lock.lock();
            ++completed;
            done.notify_all();
        }
    }

    std::uint64_t post(Job job) {
        std::uint64_t ticket;
        {
            std::lock_guard<std::mutex> lock(mutex);
            jobs.push_back(std::move(job));
            ticket = ++posted;
        }
        wake.notify_one();
        return ticket;
    }
};

Worker* as_worker(void* p) { return static_cast<Worker*>(p); }

}  // namespace

Sha256Pipeline::Sha256Pipeline() {
    Worker* w = new Worker;
    state_ = w;
    w->thread = std::thread([w] { w->run(); });
}

Sha256Pipeline::~Sha256Pipeline() {
    Worker* w = as_worker(state_);
    {
        std::lock_guard<std::mutex> lock(w->mutex);
        w->stop = true;
    }
    w->wake.notify_one();
    w->thread.join();
    delete w;
}

void Sha256Pipeline::wait(std::uint64_t ticket) {
    Worker* w = as_worker(state_);
    std::unique_lock<std::mutex> lock(w->mutex);
    w->done.wait(lock, [w, ticket] { return w->completed >= ticket; });
}

void Sha256Pipeline::drain() {
    Worker* w = as_worker(state_);
    std::unique_lock<std::mutex> lock(w->mutex);
    w->done.wait(lock, [w] { return w->completed >= w->posted; });
}

std::uint64_t Sha256Pipeline::update(const void* data, std::size_t n) {
    Worker* w = as_worker(state_);
    if (n < overlap_threshold) {
        std::unique_lock<std::mutex> lock(w->mutex);
        if (w->completed >= w->posted) {
            // Nothing queued: the worker is idle and stays so while the
            // lock is held, so the state may be used here.
            w->sha.update(data, n);
            return w->posted;
        }
    }
    Job job;
    job.bytes = data;
    job.size = n;
    return w->post(std::move(job));
}

void Sha256Pipeline::finish(Deliver deliver) {
    Job job;
    job.kind = Job::finish;
    job.deliver = std::move(deliver);
    as_worker(state_)->post(std::move(job));
}

void Sha256Pipeline::discard() {
    Job job;
    job.kind = Job::discard;
    as_worker(state_)->post(std::move(job));
}
