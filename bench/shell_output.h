// What a shell command prints, read through a pipe (anchors and checks of the
// benchmarks).
#pragma once

#include <cstdio>
#include <string>

inline std::string output_of(const std::string& command)
{
    std::string text;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, p)) text += buffer;
        pclose(p);
    }
    return text;
}
