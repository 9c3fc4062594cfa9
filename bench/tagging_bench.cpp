// The tag set on a big tree that exists on disk, inside the started program
// (headless), each figure beside the command that does the least work a
// user could compare it with, in the same run:
//   SubTree     walk_subtree from the root with tag_directory, 100,000 files
//   FindAnchor  find ROOT -type f | wc -l of the same tree
//   ReadTags    read_tag_list of the list that Write Tags made of them
//   WcAnchor    wc -l of that list
//   ClearTags   clear_tags after a Read Tags
// The counters give the files and bytes tagged, and those find counts, so
// that the figures are seen to cover the same files.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "browser/browser.h"
#include "platform/netware/file_ops.h"
#include "program/program.h"
#include "tagging/tag_lists.h"
#include "tagging/tag_set.h"
#include "tagging/tagging.h"
#include "shell_output.h"
#include "bench_fixture.h"

namespace fs = std::filesystem;

namespace {

// Part of the directory's name, so that a changed description is built anew.
constexpr int tree_version = 1;
constexpr int tops = 40, subs = 49, files_per_directory = 50;

std::string description()
{
    std::string disk = "workstation C\ntape T1 number=1 slot=1 active\ndrive C\nlabel TAGBENCH\n";
    std::string history = "history\nfileset 1 name=C0001 volume=T1\n";
    char line[96];
    int n = 0;
    for_each_bench_directory(tops, subs, [&](const std::string& dir) {
        disk += "dir " + dir + "\n";
        for (int i = 0; i < files_per_directory; ++i, ++n) {
            const int size = n * 7 % 1000 + 1;
            std::snprintf(line, sizeof line, "file %s/F%03d.DAT size=%d date=1995-01-02 time=10:00\n", dir.c_str(), i,
                          size);
            disk += line;
            const std::string path = dos_directory(dir);
            // The copy's time and size given: ovxcat would look each file up.
            std::snprintf(line, sizeof line, "copy %sF%03d.DAT checkpoint set=1 modified=1995-01-02T10:00 size=%d\n",
                          path.c_str(), i, size);
            history += line;
        }
    });
    return disk + history;
}

struct Tree {
    std::string drives;
    fs::path root;  // the drive's host directory
    std::string list = "C:\\BENCH.TAG";
};

const Tree* tree()
{
    static Tree t;
    static bool ready = false, ok = false;
    if (ready) return ok ? &t : nullptr;
    ready = true;
    const fs::path base = fs::temp_directory_path() /
                          ("ovx-tag-tree-" + std::to_string(getuid()) + "-" + std::to_string(tree_version));
    t.root = base / "c";
    t.drives = "C=" + t.root.string() + ",label=TAGBENCH";
    if (!fs::exists(t.root / "OVX" / "AVNX.RVK")) {
        std::error_code ec;
        fs::remove_all(base, ec);
        const std::string fixture = base.string() + ".fixture";
        std::ofstream(fixture) << description();
        std::fprintf(stderr, "building the tag tree in %s (once) ...\n", base.c_str());
        if (!ovxcat_build(fixture, base.string())) return nullptr;
    }
    const std::string keys = (fs::temp_directory_path() / ("ovx-tag-bench-keys-" + std::to_string(getpid()))).string();
    std::ofstream(keys) << "";
    setenv("OVX_DRIVES", t.drives.c_str(), 1);
    setenv("OVX_KEYS", keys.c_str(), 1);
    setenv("OVX_PATH", "C:\\OVX", 1);
    unsetenv("OVX_SCREEN");
    if (chdir(t.root.c_str()) != 0) return nullptr;
    char arg0[] = "ovxmenu", arg1[] = "//";
    char* argv[] = {arg0, arg1, nullptr};
    if (program_start(2, argv) != 0) return nullptr;
    // The list of every file, as Write Tags writes it.
    walk_subtree(0, tag_directory);
    set_walk_allowance(true, true);
    if (write_command_file(t.list.c_str(), tag_list_writer) != 0) return nullptr;
    clear_tags();
    ok = true;
    return &t;
}

void tagged_counters(benchmark::State& state)
{
    state.counters["files"] = static_cast<double>(tag_totals().count);
    state.counters["bytes"] = static_cast<double>(tag_totals().bytes);
}

void BM_SubTree(benchmark::State& state)
{
    if (!tree()) return state.SkipWithError("the tag tree could not be made");
    for (auto _ : state) {
        state.PauseTiming();
        clear_tags();
        state.ResumeTiming();
        walk_subtree(0, tag_directory);
    }
    tagged_counters(state);
    clear_tags();
}
BENCHMARK(BM_SubTree)->Unit(benchmark::kMillisecond);

void BM_FindAnchor(benchmark::State& state)
{
    const Tree* t = tree();
    if (!t) return state.SkipWithError("the tag tree could not be made");
    const std::string command = "find " + t->root.string() + " -type f | wc -l";
    for (auto _ : state) benchmark::DoNotOptimize(output_of(command));
    // The same files, counted and summed outside the timing.
    const std::string sums =
        output_of("find " + t->root.string() + " -type f -printf '%s\\n' | awk '{n++; s+=$1} END {print n, s}'");
    double files = 0, bytes = 0;
    std::sscanf(sums.c_str(), "%lf %lf", &files, &bytes);
    state.counters["files"] = files;
    state.counters["bytes"] = bytes;
}
BENCHMARK(BM_FindAnchor)->Unit(benchmark::kMillisecond);

void BM_ReadTags(benchmark::State& state)
{
    const Tree* t = tree();
    if (!t) return state.SkipWithError("the tag tree could not be made");
    for (auto _ : state) {
        state.PauseTiming();
        clear_tags();
        state.ResumeTiming();
        read_tag_list_file(t->list.c_str());
    }
    tagged_counters(state);
    clear_tags();
}
BENCHMARK(BM_ReadTags)->Unit(benchmark::kMillisecond);

void BM_WcAnchor(benchmark::State& state)
{
    const Tree* t = tree();
    if (!t) return state.SkipWithError("the tag tree could not be made");
    const std::string command = "wc -l " + (t->root / "BENCH.TAG").string();
    std::string lines;
    for (auto _ : state) lines = output_of(command);
    state.counters["lines"] = std::atof(lines.c_str());
}
BENCHMARK(BM_WcAnchor)->Unit(benchmark::kMillisecond);

void BM_ClearTags(benchmark::State& state)
{
    const Tree* t = tree();
    if (!t) return state.SkipWithError("the tag tree could not be made");
    for (auto _ : state) {
        state.PauseTiming();
        read_tag_list_file(t->list.c_str());
        state.ResumeTiming();
        clear_tags();
    }
    tagged_counters(state);
}
BENCHMARK(BM_ClearTags)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
