// The command file "COMMANDS" that the menu program writes for the engines.
//
// One line per file, in the order of the menu program's tag walk:
//
//   \DATA\REPORT.TXT                  the newest copy, or the file as it is
//   \DATA\REPORT.TXT{03-07-89@12:05a} the copy shown at that minute (local time)
//
// The stamp is "{mm-dd-yy@hh:mmX}": month 1-12, day, years since 1900 (89 for
// 1989, 101 for 2001: three digits after 1999), hour 1-12 on the 12-hour
// clock, minute, "a" or "p". Lines end with CR LF (a lone LF is taken too).
// The drive is not in the file; it comes with the engine's command line.
#pragma once

#include <ctime>
#include <string>
#include <vector>

struct CommandEntry {
    std::string path;            // "\DATA\REPORT.TXT", as written
    bool has_stamp = false;
    std::time_t stamp = 0;       // local time of the stamp's minute (seconds 0)
    int line = 0;                // 1-based line number in the file

    // Whether a copy's time value shows as this entry's stamp: the stamp has
    // minutes only, so every second of that minute matches.
    bool stamp_matches(std::time_t copy_time) const {
        return has_stamp && copy_time >= stamp && copy_time < stamp + 60;
    }
};

// One line without its line end: 0, or 1 with the reason in *error (no path,
// a path not beginning with a backslash or longer than 127 characters, a
// stamp that is not of the form above or names no real date).
int parse_command_line(const std::string& line, CommandEntry* out, std::string* error);

// The stamp text for a time value, as the menu program writes it:
// "{03-07-89@12:05a}". For tests and messages.
std::string command_stamp(std::time_t t);

// Reads a command file given by its DOS path ("C:\OVX\COMMANDS", through the
// drive table) or, when it has no drive letter and colon, a host path.
// Empty lines are skipped; a bad line is skipped too and its reason added to
// *bad (one "line N: reason" each) so the engine can log it. 0, or 1 when the
// file cannot be read (*error says why). An empty file gives no entries.
int read_commands_file(const std::string& path, std::vector<CommandEntry>* out, std::vector<std::string>* bad,
                       std::string* error);
