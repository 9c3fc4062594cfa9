// ovxcat: the catalog tool. Sets up a workstation as the suite's installer
// does, and creates, builds, dumps and checks catalog files and lays out
// drives, standing in for the suite's engines.
#include <cstdio>
#include <cstring>

#include "verbs.h"

namespace {

// Picks the verb named by the first argument from one table and runs it with the remaining
// arguments, its result becoming the exit code. The same table feeds the usage text and each
// verb's help, so a new verb needs just a row here. The row of null pointers must stay last, as
// the loops stop at a null name.
const Verb verbs[] = {
    {"init", "[DIR [ARCHIVE-ID]]",
     "set up the drives of OVX_DRIVES as the installer does, the catalogs in C:\\OVX;\n"
     "      with DIR: a Workstation Catalog alone in the host directory DIR",
     verb_init},
    {"build", "FIXTURE HOSTDIR", "a whole workstation from a fixture description, under HOSTDIR", verb_build},
    {"drive", "DESCRIPTION-FILE HOSTDIR", "lay out one drive from a description", verb_drive},
    {"dump", "FILE...", "the headers, records and keys of catalog files", verb_dump},
    {"check", "FILE...", "check catalog files; one line per fault", verb_check},
    {"repair", "DIR", "repair the catalog files in the host directory DIR, keeping copies of what it changes",
     verb_repair},
    {nullptr, nullptr, nullptr, nullptr},
};

bool is_help(const char* arg) { return std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0; }

void print_usage(std::FILE* out) {
    std::fprintf(out, "usage: ovxcat VERB ARGS...\n       ovxcat VERB --help\n       ovxcat --help | --version\n\n");
    for (const Verb* v = verbs; v->name; ++v) std::fprintf(out, "  ovxcat %s %s\n      %s\n", v->name, v->usage, v->summary);
    std::fprintf(out, "\nExit codes: 0 done, 1 failed (the reason on standard error), 2 a wrong command line.\n"
                      "See ovxcat(1).\n");
}

int wrong_command_line(const char* what, const char* arg) {
    std::fprintf(stderr, "ovxcat: %s \"%s\" (try ovxcat --help)\n", what, arg);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        print_usage(stderr);
        return 2;
    }
    if (is_help(argv[1])) {
        print_usage(stdout);
        return 0;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        std::printf("ovxcat %s\n", OVX_VERSION);
        return 0;
    }
    for (const Verb* v = verbs; v->name; ++v) {
        if (std::strcmp(v->name, argv[1]) != 0) continue;
        // Help is caught here only when it is the sole argument after the verb; otherwise the verb
        // receives it like any other word.
        if (argc == 3 && is_help(argv[2])) {
            std::printf("usage: ovxcat %s %s\n      %s\nSee ovxcat(1).\n", v->name, v->usage, v->summary);
            return 0;
        }
        // The program and verb names are dropped: "ovxcat build f.txt out" passes a count of 2
        // with argv[0] as "f.txt", and a bare "ovxcat init" passes 0.
        return v->run(argc - 2, argv + 2);
    }
    // No row matched; a leading dash changes only the wording, and both cases return 2.
    if (argv[1][0] == '-') return wrong_command_line("unknown option", argv[1]);
    return wrong_command_line("unknown verb", argv[1]);
}
