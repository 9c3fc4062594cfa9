/*
 * Turns terminal bytes into key codes with a state machine whose state is the bytes held in the
 * decoder. With nothing held, a byte is either settled at once or held as the start of an escape
 * or UTF-8 sequence; after that the first held byte and the length choose the routine for the next
 * one. A routine that meets a byte it cannot use clears what is held and passes the byte to start,
 * so it is decoded afresh. key_decode_timeout settles what is held when no more bytes come, and
 * leaves nothing held.
 */
#include "platform/keyboard/key_decode.h"

#include "platform/keyboard/key_sequences.h"
#include "platform/keyboard/keys.h"
#include "platform/video/cp437.h"

namespace {

constexpr unsigned char esc = 0x1B;
constexpr int pending_room = sizeof(KeyDecoder::pending);

// The Alt-letter scan codes of the PC keyboard, a to z.
constexpr int alt_letter_scan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                     49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

struct Out {
    int* codes;
    int count = 0;
    // Code 0 is dropped here, so callers can pass on a "no key" result untested.
    void put(int code) {
        if (code != 0 && count < decoded_max) codes[count++] = code;
    }
};

void reset(KeyDecoder& d) { d.length = 0; }

void hold(KeyDecoder& d, unsigned char byte) {
    if (d.length < pending_room) d.pending[d.length++] = byte;
}

int plain_key(unsigned char byte) {
    switch (byte) {
    case 0: return 0;
    case 3: return decoded_ctrl_c;
    case 0x1C: return decoded_ctrl_break;
    case 0x7F: return K_BACKSPACE;
    default: return byte;
    }
}

int utf8_length(unsigned char lead) { return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2; }

// A byte with nothing pending.
void start(KeyDecoder& d, unsigned char byte, Out& out) {
    if (byte == esc || (byte >= 0xC2 && byte <= 0xF4 && d.utf8)) {
        hold(d, byte);
        return;
    }
    if (byte >= 0x80) {
        out.put(alt_key_code(byte & 0x7F));   // the meta bit: Alt
        return;
    }
    out.put(plain_key(byte));
}

void after_esc(KeyDecoder& d, unsigned char byte, Out& out) {
    if (byte == '[' || byte == 'O') {
        hold(d, byte);
        return;
    }
    // Must come before start, whose hold appends: on Esc Esc the first gives K_ESC and the second
    // becomes the only byte held.
    reset(d);
    if (byte < 0x80 && alt_key_code(byte) != 0) {
        out.put(alt_key_code(byte));
        return;
    }
    out.put(K_ESC);
    start(d, byte, out);
}

void in_sequence(KeyDecoder& d, unsigned char byte, Out& out) {
    bool csi = d.pending[1] == '[';
    // Tested ahead of the final bytes, since '[' (0x5B) lies in their range and would end the
    // sequence.
    if (csi && d.length == 2 && byte == '[') {   // the Linux console's F1-F5
        hold(d, byte);
        return;
    }
    if (byte >= 0x20 && byte <= 0x3F) {   // parameters; an overlong one is cut
        // The last slot is kept free for the final byte, which tells the key.
        if (d.length < pending_room - 1) hold(d, byte);
        return;
    }
    if (byte >= 0x40 && byte <= 0x7E) {
        hold(d, byte);
        const unsigned char* body = d.pending + 2;
        int length = d.length - 2;
        out.put(csi ? csi_key(body, length) : ss3_key(body, length, d.linux_console));
        reset(d);
        return;
    }
    reset(d);   // a control or 8-bit byte breaks the sequence off
    start(d, byte, out);
}

void in_utf8(KeyDecoder& d, unsigned char byte, Out& out) {
    if ((byte & 0xC0) != 0x80) {
        // A lead byte with no continuation after it was a meta key: 0xE1 gives 'a', so Alt-A.
        if (d.length == 1) out.put(alt_key_code(d.pending[0] & 0x7F));
        reset(d);
        start(d, byte, out);
        return;
    }
    hold(d, byte);
    if (d.length < utf8_length(d.pending[0])) return;
    // The mask strips the lead byte's length bits: for C3 A9 it is 0x1F, leaving 3, and (3 << 6) |
    // 0x29 is 0xE9.
    char32_t ch = d.pending[0] & (0x7F >> d.length);
    for (int i = 1; i < d.length; ++i) ch = (ch << 6) | (d.pending[i] & 0x3F);
    reset(d);
    int code = cp437_typed(ch);
    if (code > 0) out.put(code);
}

}  // namespace

int alt_key_code(int ch) {
    if (ch >= 'A' && ch <= 'Z') ch += 'a' - 'A';
    if (ch >= 'a' && ch <= 'z') return -alt_letter_scan[ch - 'a'];
    // '1' to '9' give -120 to -128, and '0' follows '9' with -129.
    if (ch >= '1' && ch <= '9') return -(120 + (ch - '1'));
    if (ch == '0') return -129;
    return 0;
}

int key_decode(KeyDecoder& d, unsigned char byte, int out[decoded_max]) {
    Out result{out};
    if (d.length == 0)
        start(d, byte, result);
    else if (d.pending[0] != esc)
        in_utf8(d, byte, result);
    else if (d.length == 1)
        after_esc(d, byte, result);
    else
        in_sequence(d, byte, result);
    return result.count;
}

int key_decode_timeout(KeyDecoder& d, int out[decoded_max]) {
    Out result{out};
    if (d.length == 1)
        result.put(d.pending[0] == esc ? K_ESC : alt_key_code(d.pending[0] & 0x7F));
    else if (d.length == 2 && d.pending[0] == esc && d.pending[1] == 'O')
        result.put(alt_key_code('O'));
    else if (d.length == 2 && d.pending[0] == esc) {
        // Only '[' can be the second byte here; it has no Alt code, so the two bytes come out as
        // two keys.
        result.put(K_ESC);
        result.put(d.pending[1]);
    }
    reset(d);
    return result.count;
}

bool key_decode_pending(const KeyDecoder& d) { return d.length > 0; }
