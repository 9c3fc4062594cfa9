// Terminal bytes to key codes: xterm, tmux/screen and the Linux console.
//
// A pure decoder: it is fed one byte at a time and told when no byte has come
// for the escape wait (50 ms), and it hands back key codes. It never waits,
// never holds more than a short sequence, and gives every byte sequence some
// result: a key, a break, or nothing (unknown sequences are dropped).
#pragma once

// Codes the decoder hands back besides key codes: the break keys, which set
// the break flag and are never delivered as keys.
constexpr int decoded_ctrl_c = 0x10001;       // byte 3: break flag -1
constexpr int decoded_ctrl_break = 0x10002;   // byte 0x1C (Ctrl-\): break flag -2

// Most codes one call can hand back.
constexpr int decoded_max = 4;

struct KeyDecoder {
    bool linux_console = false;   // the Linux console's own F1-F5 and keypad
    bool utf8 = true;             // typed characters arrive as UTF-8
    unsigned char pending[16] = {};
    int length = 0;
};

// Feeds one byte; writes the codes it completes into out, returns how many.
int key_decode(KeyDecoder& decoder, unsigned char byte, int out[decoded_max]);
// The escape wait has passed with bytes pending: a lone Esc is the Esc key,
// Esc and a lead byte are Alt-keys, a truncated sequence is dropped.
int key_decode_timeout(KeyDecoder& decoder, int out[decoded_max]);
bool key_decode_pending(const KeyDecoder& decoder);

// The Alt-key code (negated BIOS scan code) of a letter (either case) or a
// digit, 0 for any other character.
int alt_key_code(int ch);
