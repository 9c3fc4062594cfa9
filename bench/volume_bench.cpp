// Volumes against tar and sha256sum, on one tree of 10,000 files and 1 GB
// (OVX_VOLUME_BENCH_DIR, else a directory under /tmp; made on first use):
//
//   VolumeWrite    the 10,000 files into a new volume, each a member with its
//                  headers and SHA-256 (what a save costs below the catalog)
//   TarCreate      anchor: tar -cf of the same tree to the same disk
//   VolumeVerify   every member of that volume read back and held to its SHA-256
//   Sha256sum      anchor: sha256sum of the same 10,000 files
//
// One run each, the tree in the page cache for all four (it is read once
// before). Bytes per second are of file data. The default directory is
// removed at the end; a given one keeps its tree for the next run.
#include <fcntl.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engines/common/volume.h"
#include "engines/common/volume_error.h"
#include "shell_output.h"

namespace fs = std::filesystem;

namespace {

constexpr int file_count = 10000;
constexpr std::uint64_t tree_bytes = 1ULL << 30;
constexpr std::size_t file_size = tree_bytes / file_count;  // 107,374 bytes

std::string bench_dir() {
    const char* d = std::getenv("OVX_VOLUME_BENCH_DIR");
    return d ? d : "/tmp/ovx-volume-bench";
}
std::string tree() { return bench_dir() + "/tree"; }
std::string volume_path() { return bench_dir() + "/BENCH-001.tar"; }
std::string tar_path() { return bench_dir() + "/tar.tar"; }

// 100 directories of 100 files, each of its own bytes (not zeros, which a
// file system might not store).
const std::vector<std::string>& files() {
    static std::vector<std::string> list;
    if (!list.empty()) return list;
    std::vector<char> data(file_size);
    for (int i = 0; i < file_count; ++i) {
        const std::string dir = tree() + "/D" + std::to_string(i / 100);
        const std::string path = dir + "/F" + std::to_string(i % 100) + ".DAT";
        list.push_back(path);
        if (fs::exists(path) && fs::file_size(path) == file_size) continue;
        fs::create_directories(dir);
        unsigned x = 2166136261u ^ static_cast<unsigned>(i);
        for (char& c : data) {
            x = x * 1664525u + 1013904223u;
            c = static_cast<char>(x >> 24);
        }
        std::ofstream(path, std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));
    }
    // Into the page cache, so no run pays for the first read.
    output_of("cat " + tree() + "/*/* >/dev/null");
    return list;
}

VolumeLocation bench_volume() { return {"BENCH-001", volume_path(), false}; }

// The whole tree into a new volume: 0, or the failure's text in *error.
int write_volume(std::string* error) {
    const auto& list = files();
    fs::remove(volume_path());
    int r = format_volume(bench_volume(), {"BENCH-001", "BENCH", 0});
    VolumeWriter w;
    if (r == 0) r = w.open(bench_volume());
    for (std::size_t i = 0; r == 0 && i < list.size(); ++i) {
        MemberHeader h;
        h.dos_path = "C:\\D" + std::to_string(i / 100) + "\\F" + std::to_string(i % 100) + ".DAT";
        h.size = file_size;
        h.file_set = 1;
        h.drive = 1;
        h.modified = 1700000000;
        int fd = ::open(list[i].c_str(), O_RDONLY);
        r = w.add(&h, fd);
        ::close(fd);
    }
    if (r == 0) r = w.sync();
    if (r == 0) r = w.close();
    if (r != 0) *error = volume_error_text();
    return r;
}

void VolumeWrite(benchmark::State& state) {
    files();
    std::string error;
    for (auto _ : state)
        if (write_volume(&error) != 0) state.SkipWithError(error.c_str());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file_count * file_size));
}

void TarCreate(benchmark::State& state) {
    files();
    for (auto _ : state) {
        fs::remove(tar_path());
        output_of("tar -cf " + tar_path() + " -C " + tree() + " . && sync -f " + tar_path());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file_count * file_size));
}

void VolumeVerify(benchmark::State& state) {
    files();
    std::string error;
    if (!fs::exists(volume_path()) && write_volume(&error) != 0) state.SkipWithError(error.c_str());
    for (auto _ : state) {
        VolumeReader r;
        if (r.open(bench_volume()) != 0) state.SkipWithError(volume_error_text().c_str());
        MemberHeader h;
        int members = 0;
        while (r.next(&h) == 0) {
            if (r.verify() != 0) state.SkipWithError(volume_error_text().c_str());
            ++members;
        }
        if (members != file_count) state.SkipWithError("the volume does not hold every file");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file_count * file_size));
}

void Sha256sum(benchmark::State& state) {
    files();
    for (auto _ : state) output_of("cd " + tree() + " && sha256sum */* >/dev/null");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file_count * file_size));
}

}  // namespace

BENCHMARK(VolumeWrite)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(TarCreate)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(VolumeVerify)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Sha256sum)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The tree and the archives are removed at the end, unless the directory
// was given (OVX_VOLUME_BENCH_DIR keeps the tree for the next run).
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!std::getenv("OVX_VOLUME_BENCH_DIR")) fs::remove_all(bench_dir());
    else {
        fs::remove(volume_path());
        fs::remove(tar_path());
    }
    return 0;
}
