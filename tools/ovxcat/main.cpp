// ovxcat: the catalog tool. Creates, builds, dumps and checks catalog files and
// lays out drives, standing in for the suite's installer and engines.
#include <cstdio>
#include <cstring>

#include "verbs.h"

namespace {

const Verb verbs[] = {
    {"drive", "DESCRIPTION-FILE HOSTDIR", verb_drive},
    {"dump", "FILE...", verb_dump},
    {"check", "FILE...", verb_check},
    {"init", "DIR [ARCHIVE-ID]", verb_init},
    {"build", "FIXTURE HOSTDIR", verb_build},
    {"repair", "DIR", verb_repair},
    {nullptr, nullptr, nullptr},
};

int usage() {
    std::fprintf(stderr, "usage: ovxcat VERB ARGS...\n");
    for (const Verb* v = verbs; v->name; ++v) std::fprintf(stderr, "  ovxcat %s %s\n", v->name, v->usage);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    for (const Verb* v = verbs; v->name; ++v)
        if (std::strcmp(v->name, argv[1]) == 0) return v->run(argc - 2, argv + 2);
    std::fprintf(stderr, "ovxcat: unknown verb \"%s\"\n", argv[1]);
    return usage();
}
