// ovxmenu: the menu program of the tape-archive suite, started by the suite's
// shell as "ovxmenu //". --help and --version answer on standard output; any
// other first argument but "//" ends it with exit code 5 (program_start).
#include <cstdio>
#include <cstring>
#include <new>

#include "program/program.h"
#include "shell/far_heap.h"
#include "shell/program_end.h"

namespace {

constexpr char usage_text[] =
    "usage: ovxmenu //\n"
    "       ovxmenu --help | --version\n"
    "\n"
    "The full-screen menu program of the tape-archive suite. The suite's shell\n"
    "starts it with the one argument \"//\": run ovxshell, which starts it again\n"
    "after each engine command. Set up the catalogs first with ovxcat init.\n"
    "\n"
    "Environment: OVX_DRIVES (drive letters onto host directories; unset, C is\n"
    "the home directory), OVX_PATH (the DOS PATH), OVX_PRN (the printer),\n"
    "NO_COLOR, COMSPEC, SHELL, TZ.\n"
    "\n"
    "Exit codes: 0 quit to DOS, 1 ended with a message, 5 not started with \"//\",\n"
    "255 an engine command waits in command.bat for the shell.\n"
    "See ovxmenu(1).\n";

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(usage_text, stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("ovxmenu %s\n", OVX_VERSION);
        return 0;
    }
    try {
        if (const int code = program_start(argc, argv)) return code;
        main_loop();
    } catch (const std::bad_alloc&) {
        call_shut_down(far_heap_exhausted);
    }
}
