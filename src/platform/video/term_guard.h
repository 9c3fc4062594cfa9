// Puts the terminal back when the program dies of a signal. The handlers only
// write a prepared byte string and restore the saved terminal modes, both
// async-signal-safe, then let the signal do what it would have done.
#pragma once

#include <termios.h>

// Keeps `modes` (taken from `in_fd` before the backend changed them; null when
// it is no terminal) and prepares `restore` (at most 255 bytes) to
// be written to `out_fd`; installs the handlers for SIGTERM, SIGHUP, SIGSEGV
// and SIGABRT.
void term_guard_install(int out_fd, int in_fd, const termios* modes, const char* restore);
// Puts the previous handlers back.
void term_guard_remove();
