// Running one line of the batch file "command.bat" as the suite's shell does:
// the line names an engine program ("OVX2TAPE.EXE", "OVX2DISK.EXE",
// "VIDUZED.EXE", "DEDIDID.EXE") followed by its switches and arguments. On
// Linux the engines are the programs ovx2tape, ovx2disk, viduzed and dedidid,
// found beside the running executable first, then on PATH. The line is cut
// at blanks into words, as a DOS program's command tail is, and the words are
// passed as argv: no shell sees them, so no quoting, variable, wildcard or
// redirection in the line has any meaning.
#pragma once

#include <string>
#include <vector>

// The program's name and its arguments, from one batch line.
struct BatchLine {
    std::string program;             // as written: "OVX2TAPE.EXE"
    std::vector<std::string> words;  // "//", "/ss", "C:", "/cC:\OVX\COMMANDS"
};

// Results of run_batch_line besides an engine's own exit code (0 to 255).
constexpr int engine_line_empty = -1;          // nothing to run
constexpr int engine_unknown = -2;             // not a program of the suite
constexpr int engine_not_installed = -3;       // no such program found
constexpr int engine_cannot_start = -4;        // found, but exec failed
constexpr int engine_ended_by_signal = -5;     // killed by a signal

// Cuts a line (its CR LF or LF end removed) at runs of blanks and tabs.
// Returns 0, or engine_line_empty for a line of blanks.
int split_batch_line(const std::string& line, BatchLine* out);

// The Linux program for a DOS engine name, compared without case and with or
// without ".EXE": "ovx2tape" for "OVX2TAPE.EXE"; nullptr for any other name.
const char* engine_program_for(const std::string& dos_name);

// The directory of the running executable, with its closing "/"; empty when
// it cannot be read.
std::string executable_dir();

// Finds `name` as an executable file in `first_dir` (when not empty), then in
// the directories of PATH. Returns its path, or empty.
std::string find_engine(const std::string& name, const std::string& first_dir);

struct EngineRunOptions {
    std::string first_dir = executable_dir();  // searched before PATH
    bool ignore_interrupts = true;  // SIGINT and SIGQUIT go to the engine only
};

// Runs one batch line and waits for the engine. Returns its exit code (0 to
// 255) or one of the negative results above; `message` gets one line saying
// what happened when the result is negative (which program, which switches),
// else is left empty.
int run_batch_line(const std::string& line, const EngineRunOptions& options, std::string* message);
int run_batch_line(const std::string& line, std::string* message);

// The first line of a batch file on the host, without its line end. Returns
// 0, or -1 when the file cannot be read.
int read_batch_file(const std::string& host_path, std::string* line);
