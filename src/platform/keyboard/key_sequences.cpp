/*
 * Translates complete escape sequences, their introducer already stripped, into key codes. The
 * last byte of the body names the key, except that '~' leaves this to the first parameter, and a
 * further parameter gives the modifiers. Cursor, editing and function keys go through
 * with_modifier to the shared key table, while keypad codes come straight from a switch. A result
 * of 0 means no key; -1 and no_pad_key are used only between the helpers.
 */
#include "platform/keyboard/key_sequences.h"

#include "platform/keyboard/key_table.h"
#include "platform/keyboard/keys.h"

namespace {

// "Esc [ n ~" keys by n; -1 none.
constexpr int tilde_keys[] = {
    -1,         nav_home,   nav_ins,    nav_del,    nav_end,    nav_pgup,
    nav_pgdn,   nav_home,   nav_end,    -1,         -1,         nav_f1,
    nav_f1 + 1, nav_f1 + 2, nav_f1 + 3, nav_f1 + 4, -1,         nav_f1 + 5,
    nav_f1 + 6, nav_f1 + 7, nav_f1 + 8, nav_f1 + 9, -1,         nav_f1 + 10,
    nav_f1 + 11,
};
constexpr int tilde_count = sizeof tilde_keys / sizeof tilde_keys[0];

// xterm's modifier parameter: 1 + (1 Shift, 2 Alt, 4 Ctrl).
int with_modifier(int nav, int modifier) {
    if (nav < 0 || nav >= nav_key_count) return 0;
    const ModifiedKey& key = modified_key(nav);
    // Both 0 (left out) and 1 mean no modifier. The table has no combined codes, so Alt wins over
    // Ctrl and Ctrl over Shift: 6 gives bits 5, Shift and Ctrl, and the Ctrl code.
    int bits = modifier > 1 ? modifier - 1 : 0;
    if (bits & 2) return key.alt;
    if (bits & 4) return key.ctrl;
    if (bits & 1) return key.shift;
    return key.plain;
}

// Lies outside the key codes, since 0 is already an answer of keypad_code: a key that gives
// nothing.
constexpr int no_pad_key = 1 << 20;

int cursor_nav(unsigned char final) {
    switch (final) {
    case 'A': return nav_up;
    case 'B': return nav_down;
    case 'C': return nav_right;
    case 'D': return nav_left;
    case 'H': return nav_home;
    case 'F': return nav_end;
    case 'P': case 'Q': case 'R': case 'S': return nav_f1 + (final - 'P');
    default: return -1;
    }
}

// Reads up to three numeric parameters; false for anything but digits and ';'.
bool read_params(const unsigned char* p, const unsigned char* end, int params[3], int* count) {
    // A parameter left out stays 0: ";5" reads as 0 and 5 with a count of 2.
    params[0] = params[1] = params[2] = 0;
    *count = p < end ? 1 : 0;
    for (; p < end; ++p) {
        if (*p == ';') {
            if (*count == 3) return false;
            ++*count;
        } else if (*p >= '0' && *p <= '9') {
            int& value = params[*count - 1];
            // Digits are ignored once the value reaches 10000, so a long run of them cannot
            // overflow.
            if (value < 10000) value = value * 10 + (*p - '0');
        } else {
            return false;
        }
    }
    return true;
}

// The keypad's keys in application mode; no_pad_key when `final` is none of them.
int keypad_code(unsigned char final, bool shifted, bool linux_console) {
    // Goes first because these final bytes mean something else on other terminals: 'l' is the
    // comma there, and 'P' to 'S' are F1 to F4.
    if (linux_console) {
        switch (final) {
        case 'l': return shifted ? K_SHIFT_GREY_PLUS : K_GREY_PLUS;
        case 'S': return shifted ? K_SHIFT_GREY_MINUS : K_GREY_MINUS;
        case 'R': return '*';
        case 'Q': return '/';
        case 'P': return 0;   // Num Lock
        default: break;
        }
    }
    switch (final) {
    case 'k': return shifted ? K_SHIFT_GREY_PLUS : K_GREY_PLUS;
    case 'm': return shifted ? K_SHIFT_GREY_MINUS : K_GREY_MINUS;
    case 'j': return '*';
    case 'o': return '/';
    case 'n': return '.';
    case 'l': return ',';
    case 'X': return '=';
    case 'M': return K_ENTER;
    default: break;
    }
    // 'p' to 'y' stand for 0 to 9 in order, so 's' gives '3'.
    if (final >= 'p' && final <= 'y') return '0' + (final - 'p');
    return no_pad_key;
}

}  // namespace

int csi_key(const unsigned char* body, int length) {
    if (length < 1) return 0;
    unsigned char final = body[length - 1];
    // Must precede read_params, which refuses the second '['. With 'C' the index is nav_f1 + 2,
    // F3.
    if (length == 2 && body[0] == '[')   // Esc [ [ A .. E: the Linux console's F1-F5
        return final >= 'A' && final <= 'E' ? with_modifier(nav_f1 + (final - 'A'), 0) : 0;
    int params[3];
    int count = 0;
    if (!read_params(body, body + length - 1, params, &count)) return 0;
    if (final == 'Z') return K_SHIFT_TAB;
    if (final == '~') {
        int n = params[0];
        // "15;2~" picks entry 15, F5, and modifier 2 gives its Shift code, -88. Gaps in the table
        // hold -1, which with_modifier turns into 0.
        return n > 0 && n < tilde_count ? with_modifier(tilde_keys[n], params[1]) : 0;
    }
    return with_modifier(cursor_nav(final), params[1]);
}

int ss3_key(const unsigned char* body, int length, bool linux_console) {
    if (length < 1) return 0;
    unsigned char final = body[length - 1];
    int params[3];
    int count = 0;
    if (!read_params(body, body + length - 1, params, &count)) return 0;
    // The modifier is the last parameter, so "5P" and "1;5P" both mean Ctrl.
    int modifier = count > 0 ? params[count - 1] : 0;
    bool shifted = modifier > 1 && ((modifier - 1) & 1);
    int pad = keypad_code(final, shifted, linux_console);
    if (pad != no_pad_key) return pad;
    return with_modifier(cursor_nav(final), modifier);
}
