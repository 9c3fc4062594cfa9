// The console: the cell screen shown on a real terminal, or kept headless.
//
// console_start() chooses the backend from the environment:
//
//   OVX_KEYS=file    headless. No terminal is touched; the keyboard reads its
//                    keys from the key script in that file (the format is in
//                    platform/keyboard/key_script.h) on a virtual clock.
//   OVX_SCREEN=file  headless only: the whole screen (text, attributes, cursor,
//                    video mode, bell count) is appended to this file at every
//                    check point of the key script and once more, as check
//                    point "exit", when the console stops.
//   NO_COLOR         set and not empty: monochrome, video mode 7 (both backends).
//
// Otherwise the terminal backend draws the screen with ncursesw on the
// controlling terminal. It is put back as it was on console_stop(), on exit()
// from anywhere, and on SIGTERM, SIGHUP, SIGSEGV and SIGABRT.
#pragma once

#include <cstdio>

enum class ConsoleKind { none, terminal, headless };

// 0 when the console runs; 1 when no terminal could be opened (a message is
// written to standard error). A second call does nothing and returns 0.
int console_start();
// Shows what changed on the cell screen since the last refresh (only changed
// cells are sent to the terminal), the cursor and any bell rung meanwhile.
// The keyboard calls it before it waits for a key.
void console_refresh();
// Gives the terminal back to the shell (before a DOS command) and takes it
// again afterwards, repainting everything.
void console_suspend();
void console_resume();
// Ends the console; the terminal is as it was before console_start().
void console_stop();

ConsoleKind console_kind();
// Terminal backend: the descriptor keys are read from, else -1.
int console_input_fd();
// Terminal backend: a descriptor that becomes readable when the terminal has
// been resized, until console_refresh has repainted the screen; else -1.
int console_resize_fd();
// Terminal backend: TERM names the Linux console, whose keys send their own
// sequences.
bool console_linux_keys();
// The terminal's locale is UTF-8 (typed characters arrive as UTF-8).
bool console_utf8();

// Headless: appends the screen as check point `name` to the OVX_SCREEN file.
// Does nothing without OVX_SCREEN or on the terminal backend.
void console_check(const char* name);
