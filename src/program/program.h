// The program: its start-up, its one key loop and its orderly end.
#pragma once

// The start-up in its order, from the check of the command line to the first
// file list. Returns 0 when the loop is to run, else the exit code: 5 when the
// first argument is not "//" (nothing drawn, one line on standard error), 1
// when the emulated PC cannot start.
int program_start(int argc, char** argv);

// Reads and dispatches keys until the program ends; never returns.
[[noreturn]] void main_loop();

// The orderly end: the directories the browser created removed, the catalogs
// and the help file closed, back to the start directory, the terminal given
// back; with a message, the message and a line end on standard output and
// exit code 1, else exit code 0.
[[noreturn]] void shut_down(const char* message);

// Alt-R: message 932 with the 512-byte blocks the near heap could still give
// and the largest block it gives now (probed from 48128 bytes down in steps of
// 1024; 0 when not even 1024 bytes come).
void memory_report();

// Whether the reserved area at the start of the program's data has changed,
// which shows a write through a null pointer.
bool null_area_changed();
