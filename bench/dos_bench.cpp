// The DOS layer against the bare system calls it stands on.
//
//   build/bench/dos_bench
//
// FindAll walks a directory of 10,000 files with find_first/find_next;
// LsF runs "ls -f" on the same directory; BareListing does the calls the search
// needs (readdir, lstat, getxattr per entry) with nothing around them.
// Resolve* resolve a six-level DOS path; BareLstat6 is one lstat per level.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/dos/dos_path.h"
#include "platform/dos/drives.h"
#include "platform/dos/find.h"

namespace {

constexpr int file_count = 10000;

// A drive with a directory of 10,000 files and a six-level path in lower case
// and in upper case host names; removed at exit.
struct Drive {
    std::string root;
    Drive() {
        std::string base = (std::filesystem::temp_directory_path() / "ovx-bench-XXXXXX").string();
        if (!mkdtemp(base.data())) std::abort();
        root = base;
        std::filesystem::create_directories(root + "/many");
        for (int i = 0; i < file_count; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "/many/f%05d.dat", i);
            std::ofstream(root + name) << "x";
        }
        std::filesystem::create_directories(root + "/alpha/beta/gamma/delta/epsilon");
        std::ofstream(root + "/alpha/beta/gamma/delta/epsilon/file.txt") << "x";
        std::filesystem::create_directories(root + "/ALPHA/BETA/GAMMA/DELTA/EPSILON");
        std::ofstream(root + "/ALPHA/BETA/GAMMA/DELTA/EPSILON/FILE.TXT") << "x";
        std::string drives = "C=" + root;
        if (dos_set_drives(drives.c_str(), nullptr) != 0) std::abort();
    }
    ~Drive() { std::filesystem::remove_all(root); }
};

Drive& drive() {
    static Drive d;
    return d;
}

void FindAll(benchmark::State& state) {
    drive();
    uint8_t rec[FIND_RECORD_SIZE];
    for (auto _ : state) {
        int n = 0;
        for (int r = find_first("C:\\MANY\\*.*", 0x16, rec); r == 0; r = find_next(rec)) ++n;
        if (n != file_count + 2) state.SkipWithError("wrong count");  // with "." and ".."
    }
    state.SetItemsProcessed(state.iterations() * file_count);
}
BENCHMARK(FindAll)->Unit(benchmark::kMillisecond);

void LsF(benchmark::State& state) {
    std::string command = "ls -f " + drive().root + "/many > /dev/null";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("ls failed");
    state.SetItemsProcessed(state.iterations() * file_count);
}
BENCHMARK(LsF)->Unit(benchmark::kMillisecond)->UseRealTime();

void BareListing(benchmark::State& state) {
    std::string dir = drive().root + "/many";
    for (auto _ : state) {
        DIR* d = opendir(dir.c_str());
        int n = 0;
        char buf[128];
        while (const dirent* e = readdir(d)) {
            std::string path = dir + "/" + e->d_name;
            struct stat st;
            lstat(path.c_str(), &st);
            getxattr(path.c_str(), "user.ovx.dos", buf, sizeof buf);
            ++n;
        }
        closedir(d);
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations() * file_count);
}
BENCHMARK(BareListing)->Unit(benchmark::kMillisecond);

void ResolveLowerCaseHost(benchmark::State& state) {
    drive();
    DosPath p;
    for (auto _ : state)
        if (dos_resolve("C:\\alpha\\BETA\\GAMMA\\DELTA\\EPSILON\\FILE.TXT", &p) != 0 || !p.exists)
            state.SkipWithError("not resolved");
}
BENCHMARK(ResolveLowerCaseHost);

void ResolveUpperCaseHost(benchmark::State& state) {
    drive();
    DosPath p;
    for (auto _ : state)
        if (dos_resolve("C:\\ALPHA\\BETA\\GAMMA\\DELTA\\EPSILON\\FILE.TXT", &p) != 0 || !p.exists)
            state.SkipWithError("not resolved");
}
BENCHMARK(ResolveUpperCaseHost);

void BareLstat6(benchmark::State& state) {
    std::string root = drive().root;
    const char* names[] = {"/ALPHA", "/BETA", "/GAMMA", "/DELTA", "/EPSILON", "/FILE.TXT"};
    for (auto _ : state) {
        std::string path = root;
        for (const char* n : names) {
            path += n;
            struct stat st;
            lstat(path.c_str(), &st);
        }
        benchmark::DoNotOptimize(path);
    }
}
BENCHMARK(BareLstat6);

}  // namespace

BENCHMARK_MAIN();
