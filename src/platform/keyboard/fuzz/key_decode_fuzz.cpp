// Random bytes into the key decoder: every byte gives a bounded result, no
// sequence is held past the escape wait, and only key codes come out.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/keyboard/key_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    KeyDecoder decoder;
    decoder.linux_console = data[0] & 1;
    decoder.utf8 = data[0] & 2;
    int codes[decoded_max];
    for (std::size_t i = 1; i < size; ++i) {
        // A zero byte after the first stands for the escape wait passing.
        int n = data[i] == 0 ? key_decode_timeout(decoder, codes) : key_decode(decoder, data[i], codes);
        if (n < 0 || n > decoded_max) std::abort();
        for (int k = 0; k < n; ++k) {
            int c = codes[k];
            bool key = (c >= 1 && c <= 255) || (c >= -255 && c <= -1);
            if (!key && c != decoded_ctrl_c && c != decoded_ctrl_break) std::abort();
        }
    }
    int n = key_decode_timeout(decoder, codes);
    if (n < 0 || n > decoded_max || key_decode_pending(decoder)) std::abort();
    return 0;
}
