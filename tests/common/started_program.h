// The program started inside a test binary, headless, on a workstation that
// ovxcat builds from a fixture: for tests that call the program's own
// functions on a running program.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "program/program.h"

// Builds the fixture's workstation in work/ws (work must exist), maps its
// drives and extra_drives (";Z=/some/dir ..."), gives the program an empty
// key script and starts it in \WORK of drive C. False when a step fails.
inline bool start_program_on(const std::filesystem::path& work, const std::string& fixture,
                             const std::string& extra_drives = "")
{
    namespace fs = std::filesystem;
    const char* build = std::getenv("OVX_BUILD");
    if (!build) return false;
    const std::string drives_file = (work / "drives").string();
    const std::string command =
        std::string(build) + "/ovxcat build " + fixture + " " + (work / "ws").string() + " > " + drives_file;
    if (std::system(command.c_str()) != 0) return false;
    std::string drives;
    std::getline(std::ifstream(drives_file), drives);
    drives += extra_drives;
    std::ofstream(work / "keys") << "";
    setenv("OVX_DRIVES", drives.c_str(), 1);
    setenv("OVX_KEYS", (work / "keys").c_str(), 1);
    unsetenv("OVX_SCREEN");
    if (chdir((work / "ws" / "c" / "WORK").c_str()) != 0) return false;
    char arg0[] = "ovxmenu", arg1[] = "//";
    char* argv[] = {arg0, arg1, nullptr};
    return program_start(2, argv) == 0;
}
