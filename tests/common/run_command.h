// Runs a command line through the shell for a test: its exit status and
// everything it wrote on both output streams.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

struct Outcome {
    int status;
    std::string out;
};

inline Outcome run(const std::string& command) {
    Outcome r{0, {}};
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    char buffer[512];
    while (p && std::fgets(buffer, sizeof buffer, p)) r.out += buffer;
    int status = p ? pclose(p) : -1;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// The build's ovxcat.
inline std::string ovxcat() { return std::string(std::getenv("OVX_BUILD")) + "/ovxcat"; }
