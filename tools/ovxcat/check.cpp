// ovxcat check FILE...: every invariant of the container format; one line per
// fault, exit 0 when every file is sound, else 1.
#include <cstdio>

#include "platform/isam/isam_walk.h"
#include "catalog_meaning.h"
#include "verbs.h"

int verb_check(int argc, char** argv) {
    if (argc < 1) {
        std::fprintf(stderr, "usage: ovxcat check FILE...\n");
        return 2;
    }
    int unsound = 0;
    for (int i = 0; i < argc; ++i) {
        const char* file = argv[i];
        IsamWalker w;
        w.fault = [file](const char* text) { std::printf("%s: %s\n", file, text); };
        if (isam_walk(file, w) != 0) ++unsound;
    }
    unsound += catalog_check(argc, argv, [](const std::string& text) { std::printf("%s\n", text.c_str()); });
    return unsound == 0 ? 0 : 1;
}
