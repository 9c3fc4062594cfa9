// viduzed: the tape utility engine, started by ovxshell for VIDUZED.EXE.
#include <cstdio>
#include <cstring>
#include <string>

#include "engines/common/engine_workstation.h"
#include "tape_utility.h"
#include "journal_tape.h"

namespace {

// Maps one switch to one action through a table and returns that action's exit code. The command
// line is checked first, then the matching row decides whether the workstation is opened before
// its function runs. The actions themselves neither open nor close it.
constexpr const char* usage =
    "Usage: viduzed [//] SWITCH [--yes] [--quiet]\n"
    "The tape utility of the tape-archive suite, started by ovxshell for VIDUZED.EXE.\n"
    "\n"
    "  /f   format (label) the mounted volume anew; its copies are lost\n"
    "  /e   erase the mounted volume: nothing is left on it\n"
    "  /r   tension the tape (nothing to do on a volume of the tape library)\n"
    "  /v   verify every member of the mounted volume against its checksum and the catalog\n"
    "  /j   journal tape: rebuild the catalog entries of the mounted volume where they are missing\n"
    "  --yes     answer the question before /f and /e with yes\n"
    "  --quiet   no progress, only the summary and the errors\n"
    "  --help, --version\n"
    "\n"
    "The tape library is OVX_TAPES (default ~/.local/share/ovx/tapes), its file MOUNTED names\n"
    "the mounted volume; OVX_TAPE names a tape device to use instead. Mismatches are written\n"
    "to the configuration's error log. Exit status: 0 done, 1 failed, 2 bad command line,\n"
    "3 workstation locked, 4 answered no, 5 verify found mismatches.\n";

// A row whose needs_workstation is false runs without the workstation being opened; /r is the one
// such row.
struct Action {
    const char* name;
    int (*run)(const EngineArgs&);
    bool needs_workstation;
};

// Has to agree with the switch list given to EngineSyntax in main: a switch accepted there but
// absent here ends in the usage error.
const Action actions[] = {
    {"/f", format_tape, true}, {"/e", erase_tape, true},   {"/r", tension_tape, false},
    {"/v", verify_tape, true}, {"/j", journal_tape, true},
};

}  // namespace

int main(int argc, char** argv) {
    const EngineSyntax syntax{{"/f", "/e", "/r", "/v", "/j"}, false, false, false};
    EngineArgs args;
    if (int r = engine_command_line(argc, argv, syntax, "viduzed", usage, OVX_VERSION, &args); r != engine_go_on)
        return r;
    for (const Action& a : actions) {
        if (args.action != a.name) continue;
        if (a.needs_workstation)
            if (int r = start_engine_workstation("viduzed", 0)) return r;
        const int code = a.run(args);
        // Reached after /r as well, for which the workstation was not started here.
        close_engine_workstation();
        return code;
    }
    std::fprintf(stderr, "viduzed: no switch given: one of /f /e /r /v /j (try --help)\n");
    return engine_exit_usage;
}
