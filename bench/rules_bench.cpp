// The criteria module on a big Archive History: a directory number per call
// (found by its hash, as the browser and the file list ask), and the rules of
// one directory of 250 files (rule_context, then find_rule for each file), and
// the table of registered paths read after the history is opened.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/dir_numbers.h"
#include "platform/dos/disk.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/drives.h"
#include "rules/rule_lookup.h"
#include "shell/messages.h"
#include "big_history.h"

namespace {

void on_message(int, int, const char* line) {
    std::fprintf(stderr, "rules bench: message%s\n", line);
    std::exit(1);
}

// The registered directories of the big history, spread over all of it.
std::vector<std::string> sample_paths() {
    std::vector<std::string> paths;
    for (int t = 0; t < 16; ++t)
        for (int m = 0; m < 25; ++m)
            for (int l = 0; l < 49; l += 7) {
                char path[32];
                std::snprintf(path, sizeof path, "\\T%02d\\M%02d\\L%03d", t, m, l);
                paths.push_back(path);
            }
    return paths;
}

bool open_big_history() {
    static int state = 0;  // 0 not tried, 1 open, -1 failed
    if (state != 0) return state > 0;
    state = -1;
    std::string drives = big_history_drives();
    std::string error;
    if (drives.empty() || dos_set_drives(drives.c_str(), &error) != 0) {
        std::fprintf(stderr, "rules bench: no big history %s\n", error.c_str());
        return false;
    }
    if (dos_chdir("C:\\") != 0 || select_drive(3) != 0) return false;
    install_message_handler(on_message);
    forward_storage_messages();
    catalog_startup();
    state = 1;
    return true;
}

void FindDirNumber(benchmark::State& state) {
    if (!open_big_history()) return state.SkipWithError("no big history");
    std::vector<std::string> paths = sample_paths();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(find_dir_number(paths[i].c_str()));
        if (++i == paths.size()) i = 0;
    }
}
BENCHMARK(FindDirNumber);

// dir_number of registered paths: the lookup that registration starts with.
void DirNumberRegistered(benchmark::State& state) {
    if (!open_big_history()) return state.SkipWithError("no big history");
    std::vector<std::string> paths = sample_paths();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(dir_number(paths[i].c_str()));
        if (++i == paths.size()) i = 0;
    }
}
BENCHMARK(DirNumberRegistered);

void FindDirNumberUnknown(benchmark::State& state) {
    if (!open_big_history()) return state.SkipWithError("no big history");
    int i = 0;
    for (auto _ : state) {
        char path[32];
        std::snprintf(path, sizeof path, "\\T%02d\\NEW%05d", i % 16, i);
        benchmark::DoNotOptimize(find_dir_number(path));
        ++i;
    }
}
BENCHMARK(FindDirNumberUnknown);

// The first number asked after the history is opened reads its table of
// registered paths.
void FirstNumberAfterOpening(benchmark::State& state) {
    if (!open_big_history()) return state.SkipWithError("no big history");
    for (auto _ : state) {
        forget_dir_numbers();
        benchmark::DoNotOptimize(find_dir_number(big_directory));
    }
}
BENCHMARK(FirstNumberAfterOpening)->Unit(benchmark::kMillisecond);

void RulesOfADirectory(benchmark::State& state) {
    if (!open_big_history()) return state.SkipWithError("no big history");
    std::vector<std::string> names;
    for (int i = 0; i < big_directory_files; ++i) names.push_back(big_file_name(i));
    for (auto _ : state) {
        rule_context(big_directory);
        for (const std::string& name : names) benchmark::DoNotOptimize(find_rule(name.c_str()));
    }
    state.SetItemsProcessed(state.iterations() * big_directory_files);
}
BENCHMARK(RulesOfADirectory)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
