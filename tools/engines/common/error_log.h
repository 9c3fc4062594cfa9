// The archive error log: the text file the configuration's "Error Log:"
// names (a DOS path such as "\OVX\ERROR.LOG", taken on the catalog's drive
// when it has no drive letter), which the menu program shows in Display /
// Error Log. Lines are appended, one per failure, with CR LF:
//
//   01-02-27 15:46:03  VIDUZED  Verify ARCH1-001: C:\DATA\X.TXT does not match its checksum
//
// date "mm-dd-yy" and time in 24 hours, local; the program's DOS name in
// upper case; the text. A line is written whole with one append, so lines of
// two programs never mix. The log is created when missing.
#pragma once

#include <ctime>
#include <string>

// 0, or 1 when the log cannot be written (*error says why; the engine then
// says the line on stderr instead). With no "Error Log:" set, 0 and nothing
// is written. Needs open_engine_workstation.
int append_error_log(const std::string& text, std::string* error = nullptr);
// The log's host path ("" when none is configured), for messages.
std::string error_log_host_path();
// The number of lines append_error_log wrote in this run.
int error_log_lines();
// One line as append_error_log writes it, for a given time (tests).
std::string error_log_line(std::time_t when, const char* program, const std::string& text);
