// Key scripts: the keyboard of the headless backend.
//
// A script is UTF-8 text. Every character is typed as its code page 437 code,
// except line ends (so that a script can be spread over lines) and lines that
// begin with '#' (comments). Inside angle brackets:
//
//   <F1> <Down> <Alt-F> <Shift-Grey+> ...  a key by name (platform/keyboard/key_names.h)
//   <lt>                  the character '<'
//   <Down*5> <a*3>        a key repeated: the copies wait in the keyboard buffer
//                         together, as keys do while a key is held down
//   <code -55>            a key by its code
//   <wait 30>             the next key arrives 30 hundredths of a second (on the
//                         virtual clock) after the key before it was read
//   <check NAME>          a check point: when the program waits for the key
//                         after it, the screen is dumped as NAME (console.h)
//   <Ctrl-C> <Ctrl-Break> set the break flag to -1 / -2 (no key is delivered)
//
// A key with no <wait> before it is pressed when the program waits for it:
// when read_key finds the buffer empty, or once a wait_key has run out (that
// wait_key still returns 0). Until then it is not in the keyboard buffer, so
// kb_peek and wait_key do not see it. Check points are taken only by read_key
// waiting, so the screen is dumped when the program has finished the work of
// the keys before. The virtual clock moves only by <wait> and by the timeouts
// of wait_key. When the program reads past the end of the script, it ends with
// key_script_exhausted_exit after the console has stopped.
#pragma once

constexpr int key_script_exhausted_exit = 3;

// Replaces the keyboard's input by the script. 0 when it loaded; otherwise the
// number of the line with the first fault, with a message in `error`.
int key_script_load(const char* text, char* error, int error_size);
int key_script_load_file(const char* path, char* error, int error_size);
