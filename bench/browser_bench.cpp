// The browser inside the started program (headless, no key script needed):
// one process is started on one drive, so each drive is its own run:
//   browser_bench --benchmark_filter=List   the wide directory drive
//   browser_bench --benchmark_filter=Tree   the big Archive History
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "browser/browser.h"
#include "platform/keyboard/keys.h"
#include "platform/netware/file_ops.h"
#include "program/program.h"
#include "shell/list_window.h"
#include "shell/program_state.h"
#include "shell/screen_layout.h"
#include "big_history.h"
#include "bench_fixture.h"

namespace fs = std::filesystem;

namespace {

// \FULL: 250 files on disk, 5,000 file records with a copy each (250 of
// them for the files on disk): the list fills from the disk. \SCAN: 249
// files on disk, so the history pass reads all 5,000 records; those of the
// 4,751 files not on disk have no copy and so give no row.
std::string wide_description()
{
    std::string text = "workstation C\ntape T1 number=1 slot=1 active\ndrive C\nlabel WIDE\n";
    char line[96];
    for (int i = 0; i < 250; ++i) {
        std::snprintf(line, sizeof line, "file FULL/F%04d.DAT size=%d date=1995-01-02 time=10:%02d\n", i, 100 + i, i % 60);
        text += line;
        if (i < 249) {
            std::snprintf(line, sizeof line, "file SCAN/F%04d.DAT size=%d date=1995-01-02 time=10:%02d\n", i, 100 + i, i % 60);
            text += line;
        }
    }
    text += "history\nfileset 1 name=C0001 volume=T1\n";
    for (int i = 0; i < 5000; ++i) {
        std::snprintf(line, sizeof line, "copy \\FULL\\F%04d.DAT checkpoint set=1 modified=1995-01-01T09:00 size=%d\n", i, i);
        text += line;
        if (i < 249)
            std::snprintf(line, sizeof line, "copy \\SCAN\\F%04d.DAT checkpoint set=1 modified=1995-01-01T09:00 size=9\n", i);
        else
            std::snprintf(line, sizeof line, "record \\SCAN\\F%04d.DAT\n", i);
        text += line;
    }
    return text;
}

std::string wide_drives()
{
    const fs::path base = fs::temp_directory_path() / ("ovx-wide-directory-" + std::to_string(getuid()) + "-1");
    const std::string drives = "C=" + (base / "c").string() + ",label=WIDE";
    if (fs::exists(base / "c" / "OVX" / "AVNX.RVK")) return drives;
    std::error_code ec;
    fs::remove_all(base, ec);
    const std::string fixture = base.string() + ".fixture";
    std::ofstream(fixture) << wide_description();
    std::fprintf(stderr, "building the wide directory drive in %s (once) ...\n", base.c_str());
    return ovxcat_build(fixture, base.string()) ? drives : std::string();
}

// Starts the program headless at `dir` of the drive; false when it cannot.
bool started_in(const std::string& drives, const char* dir)
{
    static std::string started;
    static bool ok = false;
    if (!started.empty()) return ok && started == drives;
    started = drives.empty() ? "-" : drives;
    if (drives.empty()) return false;
    const std::string host = drives.substr(2, drives.find(',') - 2) + dir;
    const std::string keys = (fs::temp_directory_path() / ("ovx-browser-bench-keys-" + std::to_string(getpid()))).string();
    std::ofstream(keys) << "";
    setenv("OVX_DRIVES", drives.c_str(), 1);
    setenv("OVX_KEYS", keys.c_str(), 1);
    setenv("OVX_PATH", "C:\\OVX", 1);
    unsetenv("OVX_SCREEN");
    if (chdir(host.c_str()) != 0) return false;
    char arg0[] = "ovxmenu", arg1[] = "//";
    char* argv[] = {arg0, arg1, nullptr};
    ok = program_start(2, argv) == 0;
    return ok;
}

void file_list_down(benchmark::State& state)
{
    const int rows = file_row_count();
    set_tree_focus(0);
    int moved = 0;
    for (auto _ : state) {
        if (++moved == rows) {
            state.PauseTiming();
            file_key(K_HOME);
            moved = 1;
            state.ResumeTiming();
        }
        file_key(K_DOWN);
    }
}

void BM_ListFilesFull(benchmark::State& state)
{
    if (!started_in(wide_drives(), "/FULL")) return state.SkipWithError("no wide directory drive (run with --benchmark_filter=List)");
    for (auto _ : state) list_files();
    state.counters["rows"] = file_row_count();
}
BENCHMARK(BM_ListFilesFull)->Unit(benchmark::kMicrosecond);

void BM_ListFilesScan(benchmark::State& state)
{
    if (!started_in(wide_drives(), "/FULL")) return state.SkipWithError("no wide directory drive (run with --benchmark_filter=List)");
    change_dir("C:\\SCAN");
    for (auto _ : state) list_files();
    state.counters["rows"] = file_row_count();
    change_dir("C:\\FULL");
    list_files();
}
BENCHMARK(BM_ListFilesScan)->Unit(benchmark::kMicrosecond);

void BM_ListDown(benchmark::State& state)
{
    if (!started_in(wide_drives(), "/FULL")) return state.SkipWithError("no wide directory drive (run with --benchmark_filter=List)");
    file_list_down(state);
}
BENCHMARK(BM_ListDown)->Unit(benchmark::kMicrosecond);

// Down while the key is held: the cursor moves, nothing is listed.
void BM_TreeDown(benchmark::State& state)
{
    if (!started_in(big_history_drives(), "")) return state.SkipWithError("no big history (run with --benchmark_filter=Tree)");
    set_tree_focus(1);
    Window* w = tree_window();
    int moved = 0;
    for (auto _ : state) {
        if (++moved == 2000) {
            state.PauseTiming();
            list_key(K_HOME, w);
            moved = 1;
            state.ResumeTiming();
        }
        list_key(K_DOWN, w);
    }
}
BENCHMARK(BM_TreeDown)->Unit(benchmark::kMicrosecond);

// Down and its release: the cursor moves, the directory becomes current and
// its files are listed.
void BM_TreeDownAndList(benchmark::State& state)
{
    if (!started_in(big_history_drives(), "")) return state.SkipWithError("no big history (run with --benchmark_filter=Tree)");
    set_tree_focus(1);
    Window* w = tree_window();
    int moved = 0;
    for (auto _ : state) {
        if (++moved == 500) {
            state.PauseTiming();
            list_key(K_HOME, w);
            moved = 1;
            state.ResumeTiming();
        }
        list_key(K_DOWN, w);
        enter_directory();
        list_files();
    }
}
BENCHMARK(BM_TreeDownAndList)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
