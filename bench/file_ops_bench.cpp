// Copying files, inside the started program (headless), beside cp on the
// same data in the same run:
//   CopyLarge    copy_action of one file of 1 GiB into a directory
//   CpLarge      cp of the same file into a directory
//   CopyTree     copy_action of each of 10,000 files of 4 KiB (100
//                directories of 100) into the same directories of a copy
//                of the tree, the directories made on the way
//   CpRTree      cp -r of the tree
//   CopyTagged   Copy of the 10,000 files tagged (run_on_tagged with the
//                results window, as the File menu does it) into one directory
//   CpFlat       cp of the 10,000 files into one directory
// Every copy is removed and the disk synced between runs, outside the
// timing; the data goes when the run ends. Repetitions interleaved give the
// fairest figures:
//   build/bench/file_ops_bench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "browser/browser.h"
#include "file_utils/file_ops.h"
#include "platform/dos/dos_file.h"
#include "platform/netware/file_ops.h"
#include "program/program.h"
#include "shell/messages.h"
#include "tagging/tag_set.h"
#include "tagging/tagging.h"
#include "bench_fixture.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t large_size = std::uint64_t(1) << 30;
constexpr int tree_dirs = 100, files_per_dir = 100, small_size = 4096;
constexpr std::uint64_t room_needed = 4 * large_size;

int failures = 0;
void count_failure(int, int number, const char* line)
{
    ++failures;
    std::fprintf(stderr, "message %d: %s\n", number, line);
}

struct Data {
    fs::path base, root;  // the workstation, and drive C's host directory
    ~Data()
    {
        std::error_code ec;
        if (!base.empty()) fs::remove_all(base, ec);
    }
};

std::string description()
{
    std::string text = "workstation C\ntape T1 number=1 slot=1 active\ndrive C\nlabel COPYBENCH\ndir BIG\n";
    char line[48];
    for (int d = 0; d < tree_dirs; ++d) {
        std::snprintf(line, sizeof line, "dir TREE/D%02d\n", d);
        text += line;
    }
    return text + "history\n";
}

// The workstation, the data and the started program, once per run.
const Data* data()
{
    static Data d;
    static bool ready = false, ok = false;
    if (ready) return ok ? &d : nullptr;
    ready = true;
    struct statvfs vfs;
    if (statvfs(fs::temp_directory_path().c_str(), &vfs) != 0 ||
        std::uint64_t(vfs.f_bavail) * vfs.f_frsize < room_needed) {
        std::fprintf(stderr, "%s has less than 4 GiB free\n", fs::temp_directory_path().c_str());
        return nullptr;
    }
    d.base = fs::temp_directory_path() / ("ovx-copy-bench-" + std::to_string(getpid()));
    d.root = d.base / "ws" / "c";
    fs::create_directories(d.base);
    std::ofstream(d.base / "bench.fixture") << description();
    const std::string command = built_program("ovxcat").string() + " build " + (d.base / "bench.fixture").string() + " " +
                                (d.base / "ws").string() + " > " + (d.base / "drives").string();
    if (std::system(command.c_str()) != 0) return nullptr;
    // Data that no file system can keep as holes or share between blocks.
    std::mt19937_64 random(1);
    std::vector<std::uint64_t> block((1 << 20) / 8);
    {
        std::ofstream out(d.root / "BIG" / "BIG.DAT", std::ios::binary);
        for (std::uint64_t written = 0; written < large_size; written += block.size() * 8) {
            for (auto& word : block) word = random();
            out.write(reinterpret_cast<const char*>(block.data()), std::streamsize(block.size() * 8));
        }
    }
    for (int dir = 0; dir < tree_dirs; ++dir) {
        for (int f = 0; f < files_per_dir; ++f) {
            char name[32];
            std::snprintf(name, sizeof name, "TREE/D%02d/F%04d.DAT", dir, dir * files_per_dir + f);
            for (int i = 0; i < small_size / 8; ++i) block[std::size_t(i)] = random();
            std::ofstream(d.root / name, std::ios::binary)
                .write(reinterpret_cast<const char*>(block.data()), small_size);
        }
    }
    std::string drives;
    std::getline(std::ifstream(d.base / "drives"), drives);
    std::ofstream(d.base / "keys") << "";
    setenv("OVX_DRIVES", drives.c_str(), 1);
    setenv("OVX_KEYS", (d.base / "keys").c_str(), 1);
    unsetenv("OVX_SCREEN");
    if (chdir(d.root.c_str()) != 0) return nullptr;
    char arg0[] = "ovxmenu", arg1[] = "//";
    char* argv[] = {arg0, arg1, nullptr};
    if (program_start(2, argv) != 0) return nullptr;
    install_message_handler(count_failure);
    ok = true;
    return &d;
}

// Runs a command without a shell; its exit status.
int run(const std::vector<std::string>& words)
{
    std::vector<char*> argv;
    for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Before each run: the copy of the last one gone, and nothing of it still
// waiting to be written.
void fresh(benchmark::State& state, const fs::path& copy, bool make)
{
    state.PauseTiming();
    std::error_code ec;
    fs::remove_all(copy, ec);
    if (make) fs::create_directories(copy);
    ::sync();
    state.ResumeTiming();
}

void large_counters(benchmark::State& state)
{
    state.SetBytesProcessed(std::int64_t(state.iterations() * large_size));
}

void small_counters(benchmark::State& state)
{
    state.SetBytesProcessed(std::int64_t(state.iterations()) * tree_dirs * files_per_dir * small_size);
    state.SetItemsProcessed(std::int64_t(state.iterations()) * tree_dirs * files_per_dir);
}

// The line of a directory of the root in the tree, -1 when there is none.
int line_named(const char* name)
{
    for (int n = 1;; ++n) {
        if (n > last_tree_line()) tree_line(n);  // built when it is the next one
        const DirLine* line = dir_line(n);
        if (n > last_tree_line() || !line) return -1;
        if (line->depth == 1 && std::strcmp(line->name, name) == 0) return n;
    }
}

bool copied_whole(const fs::path& file, std::uintmax_t size)
{
    std::error_code ec;
    return fs::file_size(file, ec) == size;
}

void BM_CopyLarge(benchmark::State& state)
{
    const Data* d = data();
    if (!d) return state.SkipWithError("the data could not be made");
    for (auto _ : state) {
        fresh(state, d->root / "OUT", true);
        if (copy_action("\\BIG\\BIG.DAT", "C:\\OUT", 0) != 0) return state.SkipWithError("copy_action failed");
    }
    if (!copied_whole(d->root / "OUT" / "BIG.DAT", large_size)) state.SkipWithError("the copy is not whole");
    large_counters(state);
}
BENCHMARK(BM_CopyLarge)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_CpLarge(benchmark::State& state)
{
    const Data* d = data();
    if (!d) return state.SkipWithError("the data could not be made");
    for (auto _ : state) {
        fresh(state, d->root / "OUT", true);
        if (run({"cp", (d->root / "BIG" / "BIG.DAT").string(), (d->root / "OUT").string()}) != 0)
            return state.SkipWithError("cp failed");
    }
    large_counters(state);
}
BENCHMARK(BM_CpLarge)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_CopyTree(benchmark::State& state)
{
    const Data* d = data();
    if (!d) return state.SkipWithError("the data could not be made");
    for (auto _ : state) {
        fresh(state, d->root / "COPY", true);
        for (int dir = 0; dir < tree_dirs; ++dir) {
            char into[32], source[40];
            std::snprintf(into, sizeof into, "C:\\COPY\\D%02d", dir);
            if (dos_mkdir(into) != 0) return state.SkipWithError("dos_mkdir failed");
            for (int f = 0; f < files_per_dir; ++f) {
                std::snprintf(source, sizeof source, "\\TREE\\D%02d\\F%04d.DAT", dir, dir * files_per_dir + f);
                if (copy_action(source, into, 0) != 0) return state.SkipWithError("copy_action failed");
            }
        }
    }
    small_counters(state);
}
BENCHMARK(BM_CopyTree)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_CpRTree(benchmark::State& state)
{
    const Data* d = data();
    if (!d) return state.SkipWithError("the data could not be made");
    for (auto _ : state) {
        fresh(state, d->root / "COPY", false);
        if (run({"cp", "-r", (d->root / "TREE").string(), (d->root / "COPY").string()}) != 0)
            return state.SkipWithError("cp -r failed");
    }
    small_counters(state);
}
BENCHMARK(BM_CpRTree)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_CopyTagged(benchmark::State& state)
{
    const Data* d = data();
    if (!d) return state.SkipWithError("the data could not be made");
    clear_tags();
    const int tree = line_named("TREE");
    if (tree < 0) return state.SkipWithError("the tree has no line TREE");
    walk_subtree(tree, tag_directory);
    if (tag_totals().count != tree_dirs * files_per_dir) return state.SkipWithError("the tree is not tagged whole");
    for (auto _ : state) {
        fresh(state, d->root / "ONE", true);
        run_on_tagged("Copying", copy_action, "C:\\ONE", false, false);
    }
    if (failures != 0 || tag_totals().count != tree_dirs * files_per_dir) state.SkipWithError("a copy failed");
    clear_tags();
    small_counters(state);
}
BENCHMARK(BM_CopyTagged)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_CpFlat(benchmark::State& state)
{
    const Data* d = data();
    if (!d) return state.SkipWithError("the data could not be made");
    const std::string command = "cp " + (d->root / "TREE").string() + "/*/* " + (d->root / "ONE").string();
    for (auto _ : state) {
        fresh(state, d->root / "ONE", true);
        if (run({"sh", "-c", command}) != 0) return state.SkipWithError("cp failed");
    }
    small_counters(state);
}
BENCHMARK(BM_CpFlat)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
