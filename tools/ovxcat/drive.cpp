// ovxcat drive DESCRIPTION-FILE HOSTDIR: lays out a drive from its description
// and prints the drive's OVX_DRIVES entry.
#include <cstdio>
#include <string>

#include "drive_fixture/drive_fixture.h"
#include "verbs.h"

int verb_drive(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ovxcat drive DESCRIPTION-FILE HOSTDIR\n");
        return 2;
    }
    std::string entry, error;
    if (fixture_build_file(argv[0], argv[1], &entry, &error) != 0) {
        std::fprintf(stderr, "ovxcat drive: %s: %s\n", argv[0], error.c_str());
        return 1;
    }
    std::printf("%s\n", entry.c_str());
    return 0;
}
