// Directory numbers near their limit: an Archive History of about 65,000
// directories (\D000\E000 ... \D064\E998 and their parents) that `ovxcat
// build` makes, one more directory registered in it, and the history filled
// up to the 65,521 numbers there are, where the next registration must end
// with message 819 (the history is full), never 810 (corrupt).
//
// BuildNearTheLimit  `ovxcat build` of the whole history, as a process
// RegisterOneMore    catalog start-up done, one new directory registered:
//                    almost every number is taken, so the table of every
//                    registered path is read and the shared chain walked
// FillToTheLimit     registering new directories until the history is full;
//                    the counters say how many it took and what ended it
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "catalog/catalog.h"
#include "catalog/dir_numbers.h"
#include "catalog/report.h"
#include "platform/dos/disk.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/drives.h"
#include "platform/isam/isam.h"
#include "bench_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr int tops = 65;
constexpr int below = 999;
// \, \OVX, ARCH1:FULL, A and each top with the directories below it.
constexpr int directories = 4 + tops * (below + 1);
// Part of the directory's name, so that a changed description is built anew.
constexpr int limit_version = 1;

fs::path base() {
    return fs::temp_directory_path() /
           ("ovx-dir-limit-" + std::to_string(getuid()) + "-" + std::to_string(limit_version));
}

std::string fixture() {
    std::string path = base().string() + ".fixture";
    if (fs::exists(path)) return path;
    std::string text = "workstation C\ndrive C\nlabel FULL\nhistory\n";
    char line[64];
    for (int d = 0; d < tops; ++d)
        for (int e = 0; e < below; ++e) {
            std::snprintf(line, sizeof line, "record \\D%03d\\E%03d\\F.DAT\n", d, e);
            text += line;
        }
    std::ofstream(path) << text;
    return path;
}

int build(const fs::path& into) {
    std::error_code ec;
    fs::remove_all(into, ec);
    return ovxcat_build(fixture(), into.string()) ? 0 : 1;
}

// The history near the limit, built once.
bool built() {
    static bool ok = fs::exists(base() / "c" / "OVX" / "AVNX.RVK") || build(base()) == 0;
    return ok;
}

int last_number = 0;
void remember(int, int number, const MessageArg*, int) { last_number = number; }

fs::path copy_dir() { return fs::temp_directory_path() / ("ovx-dir-limit-copy-" + std::to_string(getpid())); }

// A fresh copy of the built history, its catalogs open as at start-up.
bool open_copy() {
    fs::path copy = copy_dir();
    std::error_code ec;
    fs::remove_all(copy, ec);
    fs::copy(base(), copy, fs::copy_options::recursive, ec);
    if (ec) return false;
    std::string drives = "C=" + (copy / "c").string() + ",label=FULL", error;
    if (dos_set_drives(drives.c_str(), &error) != 0) return false;
    install_storage_reporter(remember);
    last_number = 0;
    if (dos_chdir("C:\\") != 0 || select_drive(3) != 0) return false;
    catalog_startup();
    return last_number == 0;
}

void close_copy() {
    close_catalogs();
    close_lock_file();
    isam_stop();
    std::error_code ec;
    fs::remove_all(copy_dir(), ec);
}

void BuildNearTheLimit(benchmark::State& state) {
    if (!built()) return state.SkipWithError("the history near the limit could not be built");
    fs::path scratch = fs::temp_directory_path() / ("ovx-dir-limit-build-" + std::to_string(getpid()));
    for (auto _ : state)
        if (build(scratch) != 0) return state.SkipWithError("ovxcat build failed");
    std::error_code ec;
    fs::remove_all(scratch, ec);
    state.counters["directories"] = directories;
}
BENCHMARK(BuildNearTheLimit)->Unit(benchmark::kMillisecond)->Iterations(3);

void RegisterOneMore(benchmark::State& state) {
    if (!built()) return state.SkipWithError("the history near the limit could not be built");
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!open_copy()) return state.SkipWithError("the copy could not be opened");
        char path[32];
        std::snprintf(path, sizeof path, "\\D000\\N%05d", n++);
        state.ResumeTiming();
        benchmark::DoNotOptimize(dir_number(path));
        state.PauseTiming();
        if (last_number != 0) return state.SkipWithError("the registration reported a message");
        close_copy();
        state.ResumeTiming();
    }
}
BENCHMARK(RegisterOneMore)->Unit(benchmark::kMillisecond)->Iterations(20);

void FillToTheLimit(benchmark::State& state) {
    if (!built()) return state.SkipWithError("the history near the limit could not be built");
    int added = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!open_copy()) return state.SkipWithError("the copy could not be opened");
        state.ResumeTiming();
        char path[32];
        for (added = 0; last_number == 0; ++added) {
            std::snprintf(path, sizeof path, "\\D000\\N%05d", added);
            dir_number(path);
        }
        state.PauseTiming();
        close_copy();
        state.ResumeTiming();
    }
    // The last registration is the one refused.
    state.counters["registered"] = added - 1;
    state.counters["directories"] = directories + added - 1;
    state.counters["message"] = last_number;
    if (last_number != 819 || directories + added - 1 != dir_number_count)
        state.SkipWithError("the history did not end full with message 819");
}
BENCHMARK(FillToTheLimit)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
