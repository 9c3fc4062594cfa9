#include "catalog/config_password.h"

namespace {
constexpr int multiplier = 37;    // prime to 255 = 3 * 5 * 17
constexpr int inverse = 193;      // 37 * 193 = 7141 = 28 * 255 + 1
constexpr int shift = 91;
static_assert(multiplier * inverse % 255 == 1);

void map_text(const char* text, char* out, int size, char (*map)(char)) {
    if (size <= 0) return;
    int i = 0;
    for (; i < size - 1 && text[i] != '\0'; ++i) out[i] = map(text[i]);
    out[i] = '\0';
}
}  // namespace

char scramble_password_char(char plain) {
    int c = static_cast<unsigned char>(plain);
    if (c == 0) return '\0';
    return static_cast<char>(((c - 1) * multiplier + shift) % 255 + 1);
}

char unscramble_password_char(char stored) {
    int c = static_cast<unsigned char>(stored);
    if (c == 0) return '\0';
    return static_cast<char>(((c - 1 - shift + 255) % 255) * inverse % 255 + 1);
}

void scramble_password(const char* text, char* out, int size) { map_text(text, out, size, scramble_password_char); }

void unscramble_password(const char* text, char* out, int size) {
    map_text(text, out, size, unscramble_password_char);
}

bool password_matches(const char* stored, const char* typed) {
    char plain[password_size];
    unscramble_password(stored, plain, sizeof plain);
    int i = 0;
    for (; i < password_size - 1; ++i) {
        if (plain[i] != typed[i]) return false;
        if (plain[i] == '\0') return true;
    }
    return typed[i] == '\0';
}
