// The DOS layer against the bare system calls it stands on and against ls.
//
//   build/bench/dos_bench                  the benchmarks below
//   build/bench/dos_bench --lay-out DIR    makes DIR/many as FindAll has it
//   build/bench/dos_bench --search DIR     one search of DIR (drive C), as a
//                                          process to time beside "ls -lU DIR"
//
// FindAll walks a directory of 10,000 files, every hundredth hidden through
// its extended attribute, with find_first/find_next; LsLU runs "ls -lU" on the
// same directory (it reads the same facts: status and extended attributes of
// every entry), LsF "ls -f" (names only). BareListing does the calls the search
// needs (readdir, then lstat and getxattr per entry) by whole path,
// BareListingAt relative to the open directory, with nothing around them.
// Resolve* resolve a six-level DOS path; BareLstat6 is one lstat per level.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/dos/dos_path.h"
#include "platform/dos/dos_time.h"
#include "platform/dos/drives.h"
#include "platform/dos/find.h"

namespace {

constexpr int file_count = 10000;
constexpr int hidden_every = 100;
constexpr const char* record_name = "user.ovx.dos";

// dir/many: 10,000 files, every hundredth with a record that makes it hidden.
void lay_out_many(const std::string& dir) {
    std::filesystem::create_directories(dir + "/many");
    for (int i = 0; i < file_count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/many/f%05d.dat", i);
        std::ofstream(dir + name) << "x";
        if (i % hidden_every == 0 && host_set_attributes((dir + name).c_str(), DA_HIDDEN | DA_ARCHIVE) != 0)
            std::abort();
    }
}

// All entries of C:\MANY; the hidden ones counted.
int search_many(int* hidden) {
    uint8_t rec[FIND_RECORD_SIZE];
    int n = 0;
    *hidden = 0;
    for (int r = find_first("C:\\MANY\\*.*", 0x16, rec); r == 0; r = find_next(rec)) {
        FindEntry e;
        decode_find_record(rec, &e);
        *hidden += (e.attributes & DA_HIDDEN) != 0;
        ++n;
    }
    return n;
}

// A drive with a directory of 10,000 files and a six-level path in lower case
// and in upper case host names; removed at exit.
struct Drive {
    std::string root;
    Drive() {
        std::string base = (std::filesystem::temp_directory_path() / "ovx-bench-XXXXXX").string();
        if (!mkdtemp(base.data())) std::abort();
        root = base;
        lay_out_many(root);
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
    for (auto _ : state) {
        int hidden = 0;
        if (search_many(&hidden) != file_count + 2 || hidden != file_count / hidden_every)  // "." and ".." too
            state.SkipWithError("wrong count");
    }
    state.SetItemsProcessed(state.iterations() * file_count);
}
BENCHMARK(FindAll)->Unit(benchmark::kMillisecond);

void run_ls(benchmark::State& state, const char* options) {
    std::string command = std::string("ls ") + options + " " + drive().root + "/many > /dev/null";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("ls failed");
    state.SetItemsProcessed(state.iterations() * file_count);
}

void LsLU(benchmark::State& state) { run_ls(state, "-lU"); }
BENCHMARK(LsLU)->Unit(benchmark::kMillisecond)->UseRealTime();

void LsF(benchmark::State& state) { run_ls(state, "-f"); }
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
            getxattr(path.c_str(), record_name, buf, sizeof buf);
            ++n;
        }
        closedir(d);
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations() * file_count);
}
BENCHMARK(BareListing)->Unit(benchmark::kMillisecond);

#ifdef __x86_64__
void BareListingAt(benchmark::State& state) {
    std::string dir = drive().root + "/many";
    struct {
        uint64_t value;
        uint32_t size, flags;
    } args{};
    char buf[128];
    args.value = reinterpret_cast<uintptr_t>(buf);
    args.size = sizeof buf;
    for (auto _ : state) {
        DIR* d = opendir(dir.c_str());
        int fd = dirfd(d);
        int n = 0;
        while (const dirent* e = readdir(d)) {
            struct stat st;
            fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW);
            syscall(464, fd, e->d_name, 0, record_name, &args, sizeof args);  // getxattrat
            ++n;
        }
        closedir(d);
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations() * file_count);
}
BENCHMARK(BareListingAt)->Unit(benchmark::kMillisecond);
#endif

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

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--lay-out") == 0) {
        lay_out_many(argv[2]);
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--search") == 0) {
        std::string drives = std::string("C=") + argv[2];
        if (dos_set_drives(drives.c_str(), nullptr) != 0) return 1;
        int hidden = 0;
        int n = search_many(&hidden);
        std::printf("%d entries, %d hidden\n", n, hidden);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
