// ovx2disk: OVX2DISK.EXE, the engine that reads files back from the archive
// volumes.
//
//   ovx2disk // /ro C: /cC:\OVX\COMMANDS      restore the listed files where they were
//   ovx2disk // /ro C: \*.*                   restore every file of drive C
//   ovx2disk // /rf=D:\OLD C: /cC:\OVX\COMMANDS  retrieve the listed files into D:\OLD
#include <cstdio>
#include <string>

#include "engines/common/engine_args.h"
#include "engines/ovx2disk/restore_run.h"

namespace {

const char* const usage =
    "usage: ovx2disk [//] /ro X: /cCOMMANDS      restore the files COMMANDS lists to where they were\n"
    "       ovx2disk [//] /ro X: \\*.*            restore every file of drive X the archive holds\n"
    "       ovx2disk [//] /rf=DEST X: /cCOMMANDS  retrieve the listed files into the directory DEST\n"
    "\n"
    "OVX2DISK.EXE of the suite: reads files back from the archive volumes of the\n"
    "tape library (OVX_TAPES) or the tape drive (OVX_TAPE). A line of COMMANDS may\n"
    "end in a version stamp {mm-dd-yy@hh:mmX} to pick that copy; else the newest\n"
    "copy is read. The configuration's \"Overwrite File:\" decides what happens to a\n"
    "file already on the disk, \"Allow Redirect:\" whether /rf is allowed. Every file\n"
    "is checked against its SHA-256 before it replaces anything.\n"
    "\n"
    "  --yes      answer every question with yes\n"
    "  --quiet    no progress, only the summary and errors\n"
    "  --help     this text\n"
    "  --version  the version\n"
    "\n"
    "Exit status: 0 done, 1 failed or stopped, 2 bad command line, 3 workstation in use,\n"
    "4 a wrong password, 5 done with some files not restored (each in the error log).\n"
    "See ovx2disk(1).\n";

}  // namespace

// Control passes through three steps: the shared parser fills args from the switches declared in
// syntax, the checks below refuse combinations that syntax does not express, and run_restore does
// the work and supplies the exit status.
int main(int argc, char** argv)
{
    EngineSyntax syntax;
    syntax.actions = {"/ro", "/rf="};
    syntax.takes_drive = true;
    syntax.takes_commands = true;
    syntax.takes_pattern = true;
    EngineArgs args;
    // Any result but engine_go_on ends the run here and becomes the exit status, so args is relied
    // on only after this line.
    if (int r = engine_command_line(argc, argv, syntax, "ovx2disk", usage, OVX_VERSION, &args); r != engine_go_on)
        return r;
    // Having no command file means the whole drive is wanted, and then the pattern must be exactly
    // \*.*; with a command file no pattern may stand beside it. So "/ro C:" alone is refused, and
    // so is "/ro C: \*.TXT".
    const bool whole_drive = args.commands.empty();
    if (args.action.empty() || !args.drive || (whole_drive && args.pattern != "\\*.*") ||
        (!whole_drive && !args.pattern.empty()) || (args.action == "/rf" && whole_drive)) {
        // The first reason that holds is printed, in the order action, drive, /rf without a
        // command file. What remains is a missing, different or surplus pattern, as when /c and
        // \*.* are both given.
        std::fprintf(stderr, "ovx2disk: %s (ovx2disk --help shows the usage)\n",
                     args.action.empty() ? "no switch given"
                     : !args.drive       ? "no drive given"
                     : args.action == "/rf" && whole_drive ? "/rf takes the files of a command file (/cPATH)"
                                                           : "give either /cCOMMANDS or \\*.*");
        return engine_exit_usage;
    }
    return run_restore(args);
}
