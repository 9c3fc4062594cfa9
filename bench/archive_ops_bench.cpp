// Handing work to the engines inside the started program (headless) on a
// tree of 2,000 directories of 50 files, each file on disk with a save copy
// on T1 and a checkpoint copy on T2 in the Archive History:
//   CommandFile   write_engine_commands for 100,000 tags (COMMANDS, CR LF)
//   PrintfAnchor  the same lines written with a plain fprintf loop
//   ForgetTape    forget_volume of T1, 100,000 copies (the catalogs put back
//                 from a copy between iterations, outside the timing)
//   Preflight     build_preflight for 10,000 tags (volumes, files on disk)
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "archive_ops/engine_launch.h"
#include "archive_ops/preflight.h"
#include "browser/browser.h"
#include "catalog/catalog.h"
#include "catalog/dir_numbers.h"
#include "catalog/file_copies.h"
#include "catalog/forget_volume.h"
#include "platform/dos/dos_path.h"
#include "program/program.h"
#include "tagging/tag_set.h"
#include "tagging/tagging.h"
#include "bench_fixture.h"

namespace fs = std::filesystem;

namespace {

// Part of the tree's directory name: raising it makes the next run build a new tree instead of
// reusing the old one.
constexpr int tree_version = 1;
// Each top directory holds files itself, beside its subdirectories: 40 * (49 + 1) = 2,000
// directories, times 50 files = 100,000.
constexpr int tops = 40, subs = 49, files_per_directory = 50;

// One walk over the directories fills two texts, joined at the end so that the drive's files all
// come before the history's copies.
std::string description()
{
    std::string disk = "workstation C\ntape T1 number=1 slot=1 active\ntape T2 number=2 slot=2 active\n"
                       "drive C\nlabel OPSBENCH\n";
    std::string history = "history\nfileset 1 name=S0001 volume=T1\nfileset 2 name=C0001 volume=T2\n";
    char line[128];
    for_each_bench_directory(tops, subs, [&](const std::string& dir) {
        disk += "dir " + dir + "\n";
        const std::string path = dos_directory(dir);
        for (int i = 0; i < files_per_directory; ++i) {
            // Runs from 1 (i = 0) to 344 (i = 49), so no file is empty. The file and both of its
            // copies are given the same size.
            const int size = i * 7 + 1;
            std::snprintf(line, sizeof line, "file %s/F%03d.DAT size=%d date=1995-01-02 time=10:00\n", dir.c_str(), i,
                          size);
            disk += line;
            // The path already ends in a backslash, so none stands before the F:
            // \D00\S01\F007.DAT. The save copy carries the disk file's own date and time; the
            // checkpoint copy below is dated a day later.
            std::snprintf(line, sizeof line, "copy %sF%03d.DAT save set=1 modified=1995-01-02T10:00 size=%d\n",
                          path.c_str(), i, size);
            history += line;
            std::snprintf(line, sizeof line, "copy %sF%03d.DAT checkpoint set=2 modified=1995-01-03T10:00 size=%d\n",
                          path.c_str(), i, size);
            history += line;
        }
    });
    return disk + history;
}

struct Tree {
    fs::path root;     // drive C's host directory
    fs::path pristine; // a copy of its \OVX
};

// Builds the tree if needed and starts the program on it, once per process. Every benchmark calls
// this first and skips itself on a null result.
const Tree* tree()
{
    static Tree t;
    static bool ready = false, ok = false;
    if (ready) return ok ? &t : nullptr;
    // Set before the work, while ok is set only after the program has started: a failed first call
    // is remembered, and later calls return null without trying again.
    ready = true;
    const fs::path base = fs::temp_directory_path() /
                          ("ovx-ops-tree-" + std::to_string(getuid()) + "-" + std::to_string(tree_version));
    t.root = base / "c";
    t.pristine = base / "OVX.pristine";
    // The pristine copy is made only after a successful build, so a build that failed leaves no
    // such file and the next run starts over from an empty base.
    if (!fs::exists(t.pristine / "AVNX.RVK")) {
        std::error_code ec;
        fs::remove_all(base, ec);
        const std::string fixture = base.string() + ".fixture";
        std::ofstream(fixture) << description();
        std::fprintf(stderr, "building the bench tree in %s (once) ...\n", base.c_str());
        if (!ovxcat_build(fixture, base.string())) return nullptr;
        fs::copy(t.root / "OVX", t.pristine, fs::copy_options::recursive);
    }
    const std::string keys = (fs::temp_directory_path() / ("ovx-ops-bench-keys-" + std::to_string(getpid()))).string();
    std::ofstream(keys) << "";
    const std::string drives = "C=" + t.root.string() + ",label=OPSBENCH";
    setenv("OVX_DRIVES", drives.c_str(), 1);
    setenv("OVX_KEYS", keys.c_str(), 1);
    setenv("OVX_PATH", "C:\\OVX", 1);
    unsetenv("OVX_SCREEN");
    if (chdir(t.root.c_str()) != 0) return nullptr;
    char arg0[] = "ovxmenu", arg1[] = "//";
    char* argv[] = {arg0, arg1, nullptr};
    if (program_start(2, argv) != 0) return nullptr;
    ok = true;
    return &t;
}

// The catalogs as they were built.
void put_back_catalogs(const Tree& t)
{
    // The catalogs must be closed while their files are replaced beneath them. Files that only
    // \OVX has, such as COMMANDS, stay, as the copy removes nothing.
    close_catalogs();
    fs::copy(t.pristine, t.root / "OVX", fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    open_catalogs();
}

// The first n top directories' trees: 2,500 files each.
void tag_tops(int n)
{
    // Tags of an earlier benchmark would otherwise add to the count.
    clear_tags();
    for (int t = 0; t < n; ++t) {
        char dir[8];
        std::snprintf(dir, sizeof dir, "\\D%02d", t);
        std::uint16_t number = 0;
        // The walk starts from a tree line, so the path is turned into its directory number and
        // that into a line. A directory that is not found is passed over and shows only as a lower
        // "tags" counter.
        if (find_dir_entry(dir, &number)) walk_subtree(line_of_number(number), tag_directory);
    }
}

// The COMMANDS file it leaves behind is the input of BM_PrintfAnchor, which is registered after
// it.
void BM_CommandFile(benchmark::State& state)
{
    if (!tree()) return state.SkipWithError("the bench tree could not be made");
    tag_tops(tops);
    set_walk_allowance(false, false);
    for (auto _ : state)
        if (write_engine_commands() != 0) return state.SkipWithError("COMMANDS could not be written");
    state.counters["tags"] = static_cast<double>(tag_totals().count);
}
BENCHMARK(BM_CommandFile)->Unit(benchmark::kMillisecond);

// The lines of the command file, written by the plainest loop: fopen, one
// fprintf a line, fclose.
void BM_PrintfAnchor(benchmark::State& state)
{
    const Tree* t = tree();
    if (!t) return state.SkipWithError("the bench tree could not be made");
    std::vector<std::string> paths;
    {
        std::ifstream in(t->root / "OVX" / "COMMANDS");
        // getline takes off the LF and substr the CR; the timed loop writes both again, so the
        // output has the same bytes as COMMANDS.
        for (std::string line; std::getline(in, line);) paths.push_back(line.substr(0, line.size() - 1));
    }
    const std::string out = (t->root / "OVX" / "PLAIN").string();
    for (auto _ : state) {
        std::FILE* f = std::fopen(out.c_str(), "w");
        for (const std::string& p : paths) std::fprintf(f, "%s\r\n", p.c_str());
        // Inside the timing, so that flushing the buffered lines is measured too.
        std::fclose(f);
    }
    state.counters["lines"] = static_cast<double>(paths.size());
    fs::remove(out);
}
BENCHMARK(BM_PrintfAnchor)->Unit(benchmark::kMillisecond);

void BM_ForgetTape(benchmark::State& state)
{
    const Tree* t = tree();
    if (!t) return state.SkipWithError("the bench tree could not be made");
    clear_tags();
    ForgetCounts counts;
    std::uint16_t first = 0;
    // Looked up once, before the loop: putting the catalogs back restores the same numbering, so
    // the number still holds for the check after it.
    if (!find_dir_entry("\\D00\\S00", &first)) return state.SkipWithError("no \\D00\\S00");
    for (auto _ : state) {
        state.PauseTiming();
        put_back_catalogs(*t);
        // Confirms outside the timing that the restored history knows T1 before it is forgotten.
        if (count_volume_copies("T1", &counts) != 1) return state.SkipWithError("no T1");
        state.ResumeTiming();
        if (forget_volume("T1", nullptr) != 1) return state.SkipWithError("the forget failed");
    }
    // Every file's save copy lay on T1: none is left.
    int left = 0;
    // Looks at one directory's 50 records as a sample. Only save chains count, since the
    // checkpoint copies are on T2; the expected result is 0.
    for_each_file_record(first, [&](const char*, const FileRecord& r) { left += r.save_chain != 0; });
    // Worked out from the tree's shape, not measured: 40 * 50 * 50 = 100,000.
    state.counters["copies"] = tops * (subs + 1) * files_per_directory;
    state.counters["left_in_S00"] = left;
    // The last iteration leaves T1 forgotten, so the catalogs are restored for the benchmarks and
    // runs that follow, and the file list is filled again from them.
    put_back_catalogs(*t);
    list_files();
}
// Each iteration needs a full untimed restore, so the count is fixed rather than left to the
// library, which would choose it by the timed part.
BENCHMARK(BM_ForgetTape)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Preflight(benchmark::State& state)
{
    if (!tree()) return state.SkipWithError("the bench tree could not be made");
    // 4 tops * 50 directories * 50 files = 10,000 tags.
    tag_tops(4);
    // Declared outside the loop because the counters below read the last result.
    Preflight p;
    for (auto _ : state) p = build_preflight(false, false, true);
    state.counters["tags"] = static_cast<double>(tag_totals().count);
    state.counters["volumes"] = static_cast<double>(p.volumes.size());
    state.counters["on_disk"] = static_cast<double>(p.overwritten.size());
    // Only after the counters, which read the tag total.
    clear_tags();
}
BENCHMARK(BM_Preflight)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
