// How the shell's fatal paths end the program.
//
// The orderly end, shut_down, belongs to the program's start-up code: it
// removes the directories the browser created, closes the catalogs and the
// help file, goes back to the start directory, and exits. The shell's fatal
// paths (a fatal numbered message, far-heap exhaustion) cannot reach it
// directly, so the program installs it here at start-up.
#pragma once

// The program's shut-down: message nullptr for the quiet end (exit code 0),
// else the message to print on standard output (exit code 1). It must not return.
using ShutDownFunction = void (*)(const char* message);

// Installs the program's shut-down; nullptr puts the default back.
void install_shut_down(ShutDownFunction function);

// Ends the program through the installed shut-down. Without one (tools, tests
// of single modules), the default stops the console so that the terminal is
// restored, then prints the message and a line end and exits with code 1, or
// exits with code 0 without a message. Should an installed function return,
// the default runs after it.
[[noreturn]] void call_shut_down(const char* message);
