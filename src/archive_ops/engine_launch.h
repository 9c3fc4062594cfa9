// The command file "COMMANDS" and the batch file "command.bat" in the
// catalog directory, and the one way the program hands work to an engine:
// launch_engine writes the batch line, lets every file go and ends the
// program with exit status 255, leaving the line to the suite's shell.
//
// Both files are text files with CR LF line ends, as DOS text mode writes
// them. The batch file holds exactly one line: the program, " // ", the
// switches and, when there is an argument, a blank and the argument.
#pragma once

#include <cstdint>
#include <string>

// The program names of the engines and of the suite's main menu.
inline constexpr const char tape_engine[] = "OVX2TAPE.EXE";
inline constexpr const char disk_engine[] = "OVX2DISK.EXE";
inline constexpr const char tape_utility[] = "VIDUZED.EXE";
inline constexpr const char prediction_engine[] = "DEDIDID.EXE";
inline constexpr const char main_menu_program[] = "OVX";

// The longest command line a DOS program is given: a batch line longer than
// this would reach the engine cut short.
constexpr int command_line_max = 127;

// "C:\OVX\COMMANDS" and "C:\OVX\command.bat".
std::string command_file_path();
std::string batch_file_path();

// The argument naming the current drive alone ("C: "), the drive and the
// command file ("C: /cC:\OVX\COMMANDS") and the drive and every file
// ("C: \*.*").
std::string drive_argument();
std::string command_file_argument();
std::string all_files_argument();

// The batch line without its line end.
std::string batch_line(const char* program, const std::string& switches, const std::string* argument);

// The writer of the command file for tag_walk: the path, the version stamp
// of a version tag ("{03-07-89@12:05a}") and CR LF, written to the command
// file's stream. 0, or -1 when the stream has reported a write error.
int command_line_writer(const char* path, const char* destination, std::int32_t value);

// Writes "COMMANDS" with one line per tagged file handed on by the walk (the
// caller sets the walk's allowance first). 0 when written whole or when
// nothing is tagged (no file then); -1 when it could not be written (message
// 924 with the path, no file left) or Esc stopped the walk: launch nothing
// then.
int write_engine_commands();

// Writes the batch line, removes the directories the browser created, closes
// the catalogs and the help file, clears the screen and ends the program with
// exit status 255. When the batch file cannot be written, shows message 924
// with its path and returns -1: the program runs on, its catalogs and tags
// as they were.
int launch_engine(const char* program, const std::string& switches, const std::string* argument);
