// The terminal backend of the console (ncursesw). Used through console.h; the
// byte-count benchmark starts it on a file of its own.
#pragma once

#include <cstdio>

// Starts on the controlling terminal. 0 ok, 1 failure (message on stderr).
int term_start(bool mono);
// Starts on the given streams with the given terminal type (null: $TERM).
int term_start_on(const char* term, std::FILE* out, std::FILE* in, bool mono);
void term_refresh();
// Sends the whole screen again on the next refresh.
void term_invalidate();
void term_suspend();
void term_resume();
void term_stop();
int term_input_fd();
// Readable after the terminal was resized, until term_refresh has repainted.
int term_resize_fd();
bool term_linux_keys();
bool term_utf8();
