// list_files of one directory with and without rules mode, inside the
// started program (headless). \L1\...\L10 holds 245 files on disk, each
// with a checkpoint copy; every level of the path has 5 default rules (50
// in all) that match none of them, so each file's lookup searches for its
// own rule and then tries all 50 before the root's *.* takes it: the rules
// view at its dearest. Its 5 default-rule rows and the 245 files fill the
// list's 250 rows.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "browser/browser.h"
#include "program/main_loop.h"
#include "program/program.h"
#include "rules_editor/rules_editor.h"
#include "shell/program_state.h"
#include "bench_fixture.h"

namespace fs = std::filesystem;

namespace {

constexpr int depth = 10;
constexpr int files = 245;
constexpr int rules_per_level = 5;

std::string deep_dir(const char* separator)
{
    std::string path;
    for (int level = 1; level <= depth; ++level) path += separator + std::string("L") + std::to_string(level);
    return path;
}

std::string description()
{
    const std::string disk = deep_dir("/").substr(1), dos = deep_dir("\\");
    std::string text = "workstation C\ntape T1 number=1 slot=1 active\ndrive C\nlabel DEEP\n";
    char line[160];
    for (int i = 0; i < files; ++i) {
        std::snprintf(line, sizeof line, "file %s/F%04d.DAT size=%d date=1995-01-02 time=10:%02d\n", disk.c_str(), i,
                      100 + i, i % 60);
        text += line;
    }
    text += "history\nfileset 1 name=C0001 volume=T1\n";
    std::string dir;
    for (int level = 1; level <= depth; ++level) {
        dir += "\\L" + std::to_string(level);
        for (int j = 0; j < rules_per_level; ++j) {
            std::snprintf(line, sizeof line, "rule %s %s change after:%dd never\n", dir.c_str(),
                          j == 0 ? ("T" + std::to_string(level) + "*.*").c_str()
                                 : ("*.X" + std::to_string(level) + std::to_string(j)).c_str(),
                          level);
            text += line;
        }
    }
    for (int i = 0; i < files; ++i) {
        std::snprintf(line, sizeof line, "copy %s\\F%04d.DAT checkpoint set=1\n", dos.c_str(), i);
        text += line;
    }
    return text;
}

bool started()
{
    static const bool ok = [] {
        const fs::path base = fs::temp_directory_path() / ("ovx-rules-view-" + std::to_string(getuid()) + "-1");
        const std::string drives = "C=" + (base / "c").string() + ",label=DEEP";
        std::error_code ec;
        if (!fs::exists(base / "c" / "OVX" / "AVNX.RVK")) {
            fs::remove_all(base, ec);
            const std::string fixture = base.string() + ".fixture";
            std::ofstream(fixture) << description();
            if (!ovxcat_build(fixture, base.string())) return false;
        }
        const std::string keys = (fs::temp_directory_path() / ("ovx-rules-bench-keys-" + std::to_string(getpid()))).string();
        std::ofstream(keys) << "";
        setenv("OVX_DRIVES", drives.c_str(), 1);
        setenv("OVX_KEYS", keys.c_str(), 1);
        unsetenv("OVX_SCREEN");
        if (chdir((base / "c").string().append(deep_dir("/")).c_str()) != 0) return false;
        char arg0[] = "ovxmenu", arg1[] = "//";
        char* argv[] = {arg0, arg1, nullptr};
        return program_start(2, argv) == 0;
    }();
    return ok;
}

void BM_ListPlain(benchmark::State& state)
{
    if (!started()) return state.SkipWithError("no deep directory drive");
    if (rules_mode()) leave_rules_mode();
    for (auto _ : state) list_files();
    state.counters["rows"] = file_row_count();
}
BENCHMARK(BM_ListPlain)->Unit(benchmark::kMicrosecond);

void BM_ListRulesView(benchmark::State& state)
{
    if (!started()) return state.SkipWithError("no deep directory drive");
    enter_rules_mode();
    for (auto _ : state) list_files();
    state.counters["rows"] = file_row_count();
    leave_rules_mode();
}
BENCHMARK(BM_ListRulesView)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
