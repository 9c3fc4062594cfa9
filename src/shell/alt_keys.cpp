#include "shell/alt_keys.h"

#include "platform/keyboard/key_decode.h"

// The table itself is the keyboard's: the decoder turns Alt plus a key into
// the same codes that the menus look up here.

int alt_code_of_letter(int ch) { return alt_key_code(ch); }

int letter_of_alt_code(int key) {
    if (key >= 0) return -1;
    for (int ch = 'a'; ch <= 'z'; ++ch)
        if (alt_key_code(ch) == key) return ch;
    for (int ch = '0'; ch <= '9'; ++ch)
        if (alt_key_code(ch) == key) return ch;
    return -1;
}
