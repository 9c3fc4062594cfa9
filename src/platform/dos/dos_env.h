// The environment of the DOS programs and the printer.
#pragma once

#include <cstddef>
#include <cstdio>

// PATH as the DOS programs see it: OVX_PATH in DOS form ("C:\OVX;D:\TOOLS"),
// else the entries of the host PATH that lie inside a drive, translated.
const char* dos_path_variable();

// When name is readable as given (relative to the current drive and directory),
// 1 and name unchanged; else each PATH entry, a backslash and name in turn, the
// first readable one copied into name (size bytes); 0 when none is.
int find_on_path(char* name, size_t size);

// The command interpreter: COMSPEC, else SHELL, else /bin/sh.
const char* dos_comspec();
// Runs a DOS command line through the command interpreter ("-c"), in the host
// directory of the current DOS directory; returns its exit status, -1 when it
// could not be started. An interpreter that cannot be run gives way to the
// next (COMSPEC, SHELL, /bin/sh), and a line on standard output, among the
// command's own output, says which one and why; 127 when none runs.
int dos_run_command(const char* command);

// The printer PRN: OVX_PRN is a file path (appended to) or "|command" (piped to
// the configured command). Unset: "|lpr" when lpr is installed. nullptr when PRN
// cannot be opened.
FILE* prn_open();
// 0, or -1 when the output could not be written or the command failed.
int prn_close(FILE* printer);
