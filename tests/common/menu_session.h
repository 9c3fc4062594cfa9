// The program run as a user runs it, headless, on a workstation that the
// catalog tool builds from a fixture: for tests that look at what it left in
// the catalogs and beside them once it has ended.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/run_command.h"

struct MenuSession {
    std::filesystem::path work;   // the test's directory; the workstation in work/ws
    std::string drives;           // OVX_DRIVES of the workstation

    // A fresh work directory named for the test and the fixture built in it.
    // False when the tool fails (or is not there).
    bool build(const std::string& name, const std::string& fixture) {
        const char* tool = std::getenv("OVX_BUILD");
        if (!tool) return false;
        work = std::filesystem::temp_directory_path() / ("ovx-" + name + "-" + std::to_string(getpid()));
        std::filesystem::remove_all(work);
        std::filesystem::create_directories(work);
        Outcome o = run(std::string(tool) + "/ovxcat build " + fixture + " " + (work / "ws").string() + " > " +
                        (work / "drives").string());
        if (o.status != 0) return false;
        std::getline(std::ifstream(work / "drives"), drives);
        return !drives.empty();
    }

    // Runs "ovxmenu //" in C:\WORK with the key script; env is put in front
    // of the command ("OVX_SCHEDULER_LINK=... "). The exit status; the
    // screens dumped at the script's check points are in work/screen.
    int menu(const std::string& keys, const std::string& env = "") const {
        std::ofstream(work / "keys") << keys << "\n";
        const std::string command = "cd " + (work / "ws" / "c" / "WORK").string() + " && OVX_DRIVES='" + drives +
                                    "' OVX_KEYS=" + (work / "keys").string() + " OVX_SCREEN=" +
                                    (work / "screen").string() + " OVX_SCHEDULER_LINK=" +
                                    (work / "no-link").string() + " " + env + " " + std::getenv("OVX_BUILD") +
                                    "/ovxmenu // < /dev/null";
        return run(command).status;
    }

    // What the program dumped of its screens.
    std::string screens() const {
        std::ifstream in(work / "screen");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::filesystem::path catalog(const char* name) const { return work / "ws" / "c" / "OVX" / name; }

    ~MenuSession() {
        if (!work.empty()) std::filesystem::remove_all(work);
    }
};

// The configuration fixture of the scenarios.
inline std::string config_fixture() {
    return std::string(std::getenv("OVX_SOURCE")) + "/tests/scenarios/config/config.fixture";
}
