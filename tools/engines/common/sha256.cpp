// SHA-256 through libcrypto's EVP interface.
#include "engines/common/sha256.h"

#include <openssl/evp.h>

#include <new>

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
