// Restoring a volume: ovx2disk beside tar on the same volume file, in one
// run (see restore.cmake):
//   Ovx2diskRestore  ovx2disk // /ro C: \*.* of the drive whose 10,000
//                    files were removed: every member's SHA-256 checked,
//                    each file written beside its place and renamed into
//                    it, its DOS date, time and attributes set
//   TarExtract       tar -xf of the volume into an empty directory
// The volume is read once before the timings, so both read it from the page
// cache; the disk is synced between the runs, outside the timing, and the
// files removed before each run are given time to settle (ext4 passes over
// the inodes of files removed in the last seconds when it makes new ones).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engines/common/tape_library.h"
#include "engines/common/volume.h"
#include "platform/dos/dos_time.h"
#include "bench_fixture.h"

namespace fs = std::filesystem;

namespace {

constexpr int dirs = 100, files_per_dir = 100;
constexpr std::size_t file_size = 100000;

std::string file_name(int d, int f)
{
    char text[32];
    std::snprintf(text, sizeof text, "D%02d/F%04d.DAT", d, d * files_per_dir + f);
    return text;
}

struct Data {
    std::string root;
    std::string volume;
    bool ready = false;

    Data()
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/ovx-restore-bench-XXXXXX";
        if (!mkdtemp(templ.data())) return;
        root = templ;
        fs::create_directories(root + "/tapes");
        setenv("OVX_TAPES", (root + "/tapes").c_str(), 1);
        unsetenv("OVX_TAPE");
        std::string text =
            "workstation C\nconfig overwrite=a\ntape BENCH-001 number=1 slot=1 capacity=2000M\n"
            "drive C\nlabel DATADISK\n";
        for (int d = 0; d < dirs; ++d)
            for (int f = 0; f < files_per_dir; ++f) text += "file " + file_name(d, f) + " size=100000\n";
        text += "history\nfileset 1 name=SAVE0001 volume=BENCH-001 type=8\n";
        for (int d = 0; d < dirs; ++d)
            for (int f = 0; f < files_per_dir; ++f) {
                std::string dos = "\\" + file_name(d, f);
                dos[4] = '\\';
                text += "copy " + dos + " save set=1\n";
            }
        std::ofstream(root + "/w.fixture") << text;
        const std::string build = built_program("ovxcat").string() + " build " + root + "/w.fixture " + root + "/out";
        FILE* p = popen(build.c_str(), "r");
        char line[4096] = {};
        if (!p || !std::fgets(line, sizeof line, p) || pclose(p) != 0) {
            std::fprintf(stderr, "%s failed\n", build.c_str());
            return;
        }
        std::string drives(line);
        drives.erase(drives.find_last_not_of("\n") + 1);
        setenv("OVX_DRIVES", drives.c_str(), 1);
        ready = fill_and_write_volume();
    }

    ~Data()
    {
        std::error_code ec;
        if (!root.empty()) fs::remove_all(root, ec);
    }

    // Random data in every file (its date and time kept), and the volume
    // holding a save copy of each in file set 1.
    bool fill_and_write_volume()
    {
        std::mt19937_64 random(42);
        std::vector<std::uint64_t> block(file_size / 8 + 1);
        VolumeLocation where;
        VolumeLabel label;
        label.name = "BENCH-001";
        label.archive_id = "BENCH";
        if (library_volume(label.name, &where) != 0 || format_volume(where, label) != 0) return false;
        volume = where.path;
        VolumeWriter writer;
        if (writer.open(where) != 0) return false;
        for (int d = 0; d < dirs; ++d)
            for (int f = 0; f < files_per_dir; ++f) {
                const std::string host = root + "/out/c/" + file_name(d, f);
                HostDosInfo info;
                if (host_dos_info(host.c_str(), &info) != 0) return false;
                for (auto& word : block) word = random();
                {
                    std::ofstream out(host, std::ios::binary | std::ios::trunc);
                    out.write(reinterpret_cast<const char*>(block.data()), file_size);
                }
                if (host_set_packed(host.c_str(), info.packed) != 0) return false;
                MemberHeader h;
                h.kind = CopyKind::save;
                h.dos_path = "C:\\" + file_name(d, f);
                h.dos_path[6] = '\\';
                h.attributes = info.attributes;
                h.packed = info.packed;
                h.modified = host_time_from_packed(info.packed);
                h.file_set = 1;
                h.drive = 1;
                if (writer.add(&h, block.data(), file_size) != 0) return false;
            }
        return writer.close() == 0;
    }
};

Data& data()
{
    static Data d;
    return d;
}

double timed(const std::string& command)
{
    const auto start = std::chrono::steady_clock::now();
    const int rc = std::system(command.c_str());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return rc == 0 ? seconds : -1;
}

bool prepare(benchmark::State& state, const std::vector<std::string>& remove)
{
    if (!data().ready) {
        state.SkipWithError("the workstation and its volume could not be made");
        return false;
    }
    std::error_code ec;
    for (const std::string& path : remove) fs::remove_all(path, ec);
    // ext4 passes over the inodes of files removed in the last seconds when
    // it makes new ones: both wait until the removed files are settled.
    ::sync();
    ::sleep(6);
    return std::system(("cat " + data().volume + " >/dev/null").c_str()) == 0;
}

void Ovx2diskRestore(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<std::string> gone;
        for (int d = 0; d < dirs; ++d) gone.push_back(data().root + "/out/c/" + file_name(d, 0).substr(0, 3));
        if (!prepare(state, gone)) break;
        const double s = timed(built_program("ovx2disk").string() + " // /ro C: '\\*.*' --quiet >/dev/null");
        if (s < 0) state.SkipWithError("ovx2disk failed");
        state.SetIterationTime(s);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * dirs * files_per_dir * std::int64_t(file_size));
}

void TarExtract(benchmark::State& state)
{
    for (auto _ : state) {
        const std::string target = data().root + "/tar";
        if (!prepare(state, {target})) break;
        fs::create_directories(target);
        const double s = timed("tar -xf " + data().volume + " -C " + target);
        if (s < 0) state.SkipWithError("tar failed");
        state.SetIterationTime(s);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * dirs * files_per_dir * std::int64_t(file_size));
}

}  // namespace

BENCHMARK(Ovx2diskRestore)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(TarExtract)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
