// The engine command line, as the menu program's batch file gives it:
//
//   OVX2TAPE.EXE // /ss C: /cC:\OVX\COMMANDS     tagged files of drive C
//   OVX2TAPE.EXE // /fs C:                        every eligible file of drive C
//   OVX2TAPE.EXE // /a                            the automatic run
//   OVX2DISK.EXE // /ro C: \*.*                   everything of drive C
//   OVX2DISK.EXE // /rf=D:\OLD C: /cC:\OVX\COMMANDS
//   VIDUZED.EXE // /v                             one of /j /e /f /r /v
//   DEDIDID.EXE //
//
// The "//" says the suite's shell started the program; it may be left out
// when a user runs an engine by hand. Switches are case-insensitive. A
// program may also be given its whole command line as one argument (a shell
// that passes the batch line on unsplit): arguments are split at blanks.
// Besides the suite's own switches every engine takes --help, --version,
// --yes (answer every yes/no question with yes; for scripts and tests) and
// --quiet (no progress, only the summary and errors).
#pragma once

#include <string>
#include <vector>

struct EngineArgs {
    bool from_shell = false;     // "//" was given
    std::string action;          // the switch in lower case without its value: "/ss", "/rf", "/v"
    std::string value;           // what follows "=" ("/rf=D:\OLD" -> "D:\OLD"), as typed
    char drive = 0;              // 'C' for "C:", upper case; 0 when none given
    std::string commands;        // DOS path after "/c" ("C:\OVX\COMMANDS"); empty when none
    std::string pattern;         // a path argument such as "\*.*"; empty when none
    bool help = false;
    bool version = false;
    bool yes = false;
    bool quiet = false;
};

// What a program takes: its switches in lower case ("/ss", "/rf=" for a
// switch with a value), and whether a drive, a command file or a pattern
// may follow.
struct EngineSyntax {
    std::vector<std::string> actions;
    bool takes_drive = false;
    bool takes_commands = false;
    bool takes_pattern = false;
};

// Exit codes of every engine.
constexpr int engine_exit_ok = 0;        // the work is done
constexpr int engine_exit_failed = 1;    // a failure stopped the work (said on stderr)
constexpr int engine_exit_usage = 2;     // a bad command line
constexpr int engine_exit_locked = 3;    // the workstation is in use by another user or program
constexpr int engine_exit_declined = 4;  // the user answered no; nothing was changed
constexpr int engine_exit_partial = 5;   // done, with some files failed (each in the error log)

// Parses argv[1..argc-1]: 0, or engine_exit_usage with the reason in *error
// (an unknown switch, two switches, a drive or file the program does not
// take, a switch that needs a value without one).
int parse_engine_args(int argc, char** argv, const EngineSyntax& syntax, EngineArgs* out, std::string* error);

// The start of every engine: the arguments parsed, a bad command line told on
// stderr ("PROGRAM: why", "Try 'PROGRAM --help'."), --help and --version
// answered on stdout. engine_go_on when the engine is to do its work with
// *out, else the exit status to end with (engine_exit_ok, engine_exit_usage).
constexpr int engine_go_on = -1;
int engine_command_line(int argc, char** argv, const EngineSyntax& syntax, const char* program, const char* usage,
                        const char* version, EngineArgs* out);
