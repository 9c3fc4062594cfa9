// What the benchmarks that build a drive with ovxcat share: the programs built
// beside them, the build itself, and the tree of directories several of them
// fill.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

// A program of this build (build/bench/.. holds build/ovxcat, build/ovx2disk ...).
inline std::filesystem::path built_program(const char* name) {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / name;
}

// `ovxcat build fixture base`, its output thrown away; whether it succeeded.
inline bool ovxcat_build(const std::string& fixture, const std::string& base) {
    const std::string command = built_program("ovxcat").string() + " build " + fixture + " " + base + " > /dev/null";
    return std::system(command.c_str()) == 0;
}

// f("D00"), f("D00/S00") ... f("D00/S<subs-1>"), f("D01") ...: `tops` top
// directories, each followed by its `subs` subdirectories.
template <class F>
void for_each_bench_directory(int tops, int subs, F f) {
    char name[16];
    for (int t = 0; t < tops; ++t) {
        std::snprintf(name, sizeof name, "D%02d", t);
        f(std::string(name));
        for (int s = 0; s < subs; ++s) {
            std::snprintf(name, sizeof name, "D%02d/S%02d", t, s);
            f(std::string(name));
        }
    }
}

// A fixture directory ("D00/S01") as the DOS path of its files' directory
// ("\D00\S01\").
inline std::string dos_directory(const std::string& dir) {
    std::string path = "\\" + dir + "\\";
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}
