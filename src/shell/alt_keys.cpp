#include "shell/alt_keys.h"

namespace {

struct AltKey {
    char ch;
    int scan;
};

constexpr AltKey alt_table[] = {
    {'a', 30}, {'b', 48}, {'c', 46}, {'d', 32}, {'e', 18}, {'f', 33}, {'g', 34},
    {'h', 35}, {'i', 23}, {'j', 36}, {'k', 37}, {'l', 38}, {'m', 50}, {'n', 49},
    {'o', 24}, {'p', 25}, {'q', 16}, {'r', 19}, {'s', 31}, {'t', 20}, {'u', 22},
    {'v', 47}, {'w', 17}, {'x', 45}, {'y', 21}, {'z', 44},
    {'1', 120}, {'2', 121}, {'3', 122}, {'4', 123}, {'5', 124},
    {'6', 125}, {'7', 126}, {'8', 127}, {'9', 128}, {'0', 129},
};
static_assert(sizeof alt_table / sizeof alt_table[0] == 36);

}  // namespace

int alt_code_of_letter(int ch) {
    if (ch >= 'A' && ch <= 'Z') ch += 'a' - 'A';
    for (const AltKey& k : alt_table)
        if (k.ch == ch) return -k.scan;
    return 0;
}

int letter_of_alt_code(int key) {
    for (const AltKey& k : alt_table)
        if (-k.scan == key) return k.ch;
    return -1;
}
