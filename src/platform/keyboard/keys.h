// Key codes of the program and the keyboard services of the emulated PC.
//
// A key code is the character code for keys that give one, else the negated
// BIOS scan code. Grey plus and grey minus on the keypad always give their
// negated scan codes, and -206 / -202 while Shift is down.
//
// The keys come from the terminal of the console (platform/video/console.h),
// decoded from its escape sequences (key_decode.h), or, headless, from the key
// script named by OVX_KEYS (key_script.h). Keys that arrive together (key
// repeat) wait side by side in the keyboard buffer. Ctrl-C and SIGINT set the
// break flag to -1, Ctrl-\ and SIGQUIT to -2; neither is delivered as a key.
#pragma once

constexpr int K_BACKSPACE = 8;
constexpr int K_TAB = 9;
constexpr int K_ENTER = 13;
constexpr int K_ESC = 27;
constexpr int K_SHIFT_TAB = -15;
constexpr int K_F1 = -59;   // F1..F10 are -59..-68
constexpr int K_F2 = -60;
constexpr int K_F3 = -61;
constexpr int K_F4 = -62;
constexpr int K_F5 = -63;
constexpr int K_F6 = -64;
constexpr int K_F7 = -65;
constexpr int K_F8 = -66;
constexpr int K_F9 = -67;
constexpr int K_F10 = -68;
constexpr int K_HOME = -71;
constexpr int K_UP = -72;
constexpr int K_PGUP = -73;
constexpr int K_GREY_MINUS = -74;
constexpr int K_LEFT = -75;
constexpr int K_RIGHT = -77;
constexpr int K_GREY_PLUS = -78;
constexpr int K_END = -79;
constexpr int K_DOWN = -80;
constexpr int K_PGDN = -81;
constexpr int K_INS = -82;
constexpr int K_DEL = -83;
constexpr int K_SHIFT_GREY_MINUS = -202;
constexpr int K_SHIFT_GREY_PLUS = -206;

// Returns the pushed-back key if there is one (and clears it); otherwise waits
// for a keystroke and returns its code.
int read_key();
// The next read_key returns this code without reading the keyboard.
void push_back_key(int key);
// How many keys read_key has returned: what the screen shows may change with
// each, so the count tells one screen from the next.
unsigned long keys_read();
// Waits up to n hundredths of a second; the code of the first key waiting
// (left waiting) as soon as there is one, else 0 when the time is up.
int wait_key(int hundredths);
// The code of the key waiting, left waiting; 0 when none.
int kb_peek();

// The break flag: -1 after Ctrl-C (or SIGINT), -2 after Ctrl-Break (Ctrl-\ or
// SIGQUIT), 0 when clear. Polled and cleared by long loops; polling also takes
// in a Ctrl-C typed meanwhile. The signal handlers are installed by the first
// use of any of these services (set_break_flag(0) at start-up does it).
int break_flag();
void set_break_flag(int value);

// The time of day in hundredths of a second (virtual under the headless backend).
long clock_hundredths();
