// ovx2tape against tar, and the catalog update of a big file set against
// SQLite. Each run starts from the same catalogs (a copy of the fixture's).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/catalog_state.h"
#include "catalog/file_sets.h"
#include "platform/dos/disk.h"
#include "platform/dos/drives.h"
#include "platform/isam/isam.h"
#include "shell_output.h"

namespace fs = std::filesystem;

namespace {

// The text "Save: 10004 files" in BM_Ovx2tapeSaveTree is this count plus four, so the two must
// change together.
constexpr int tree_files = 10000;
constexpr int file_size = 104858;  // 10,000 of them: 1 GiB
constexpr int set_files = 100000;

// Owns a temporary directory that holds the workstation, a spare copy of its catalogs and
// everything the runs write; the destructor removes it all.
struct Workstation {
    std::string root, drives;
    Workstation() {
        char templ[] = "/tmp/ovx-engines-bench-XXXXXX";
        root = mkdtemp(templ);
        drives = output_of(std::string(OVX_BUILD_DIR) + "/ovxcat build " + OVX_SOURCE_DIR +
                           "/tests/engines/engines.fixture " + root + "/ws");
        // Only the first line of the build's output is kept, as it goes into OVX_DRIVES and
        // dos_set_drives.
        drives = drives.substr(0, drives.find('\n'));
        // Taken before any benchmark runs, so fresh() can go back to it however often the catalogs
        // are changed.
        fs::copy(root + "/ws/c/OVX", root + "/pristine");
        std::vector<char> data(file_size, 'x');
        for (int i = 0; i < tree_files; ++i) {
            // A hundred files to a directory: i = 1234 becomes BIG/D12/F01234.DAT.
            std::string dir = root + "/ws/c/BIG/D" + std::to_string(i / 100);
            fs::create_directories(dir);
            char name[16];
            std::snprintf(name, sizeof name, "/F%05d.DAT", i);
            // Varies the first byte from file to file; the value repeats every 256 files.
            data[0] = static_cast<char>(i);
            std::ofstream(dir + name, std::ios::binary).write(data.data(), file_size);
        }
    }
    ~Workstation() { fs::remove_all(root); }
    // The catalogs as built, an empty tape library.
    void fresh() {
        // The old directory must go first, because fs::copy with default options fails on files
        // that already exist.
        fs::remove_all(root + "/ws/c/OVX");
        fs::copy(root + "/pristine", root + "/ws/c/OVX");
        fs::remove_all(root + "/tapes");
        fs::remove(root + "/tree.tar");
        // Writes out what the last run and this cleanup left pending, so that the timed part does
        // not pay for it.
        output_of("sync");
    }
};

// Built at the first call and shared by all the benchmarks, so the big tree is written once;
// callers fetch it before their timing loop.
Workstation& workstation() {
    static Workstation w;
    return w;
}

void BM_Ovx2tapeSaveTree(benchmark::State& state) {
    Workstation& w = workstation();
    std::string out;
    for (auto _ : state) {
        state.PauseTiming();
        w.fresh();
        state.ResumeTiming();
        // The closing sync is inside the timing, as in BM_TarTree, so both figures include getting
        // the data to disk.
        out = output_of("cd " + w.root + "/ws/c && OVX_DRIVES='" + w.drives + "' OVX_TAPES=" + w.root +
                        "/tapes " + OVX_BUILD_DIR + "/ovx2tape // /fs C: --quiet && sync");
    }
    // The tree and the fixture's four.
    if (out.find("Save: 10004 files") == std::string::npos) state.SkipWithError(out.c_str());
    // Counted in 64 bits: three runs of 1,048,580,000 bytes no longer fit in 32.
    state.SetBytesProcessed(state.iterations() * std::int64_t(tree_files) * file_size);
}
// Real time, because the work is done in child processes, whose CPU time this process's own clock
// does not show.
BENCHMARK(BM_Ovx2tapeSaveTree)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_TarTree(benchmark::State& state) {
    Workstation& w = workstation();
    for (auto _ : state) {
        state.PauseTiming();
        w.fresh();
        state.ResumeTiming();
        output_of("tar -cf " + w.root + "/tree.tar -C " + w.root + "/ws/c BIG && sync");
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(tree_files) * file_size);
}
BENCHMARK(BM_TarTree)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Rows for both file set benchmarks, a thousand to a directory: i = 12345 gives \SET\D12,
// F12345.DAT, modified 800012345, size 13345. The directory and name pairs are unique, as the
// SQLite index requires.
std::vector<FileSetCopy> big_set() {
    std::vector<FileSetCopy> copies(set_files);
    for (int i = 0; i < set_files; ++i) {
        copies[i].dir = "\\SET\\D" + std::to_string(i / 1000);
        char name[16];
        std::snprintf(name, sizeof name, "F%05d.DAT", i);
        copies[i].name = name;
        copies[i].modified = 800000000 + i;
        copies[i].size = 1000 + i;
    }
    return copies;
}

void BM_RecordFileSet100k(benchmark::State& state) {
    Workstation& w = workstation();
    const std::vector<FileSetCopy> copies = big_set();
    std::string error;
    dos_set_drives(w.drives.c_str(), &error);
    bool ok = true;
    for (auto _ : state) {
        state.PauseTiming();
        // Must come before open_catalogs(), since it deletes and replaces the directory the
        // catalogs are opened from.
        w.fresh();
        catalog_state() = CatalogState();
        isam_init(6, 32, 4);
        select_drive(3);
        set_catalog_dir("C:\\OVX");
        open_catalogs();
        FileSetVolume volume;
        volume.name = "ARCH1-001";
        state.ResumeTiming();
        RecordedSet done;
        // Once a run fails, ok stays false and later runs skip the call, so the failure is still
        // reported after the loop.
        ok = ok && record_file_set(volume, save_kind(set_type_full_save), 0, 900000000, copies, &done);
        // Closing the catalogs is left out of the figure, but has to happen before the next
        // fresh() replaces their files.
        state.PauseTiming();
        close_catalogs();
        isam_stop();
        // The timer must be running again here: the next pass, or the end of the loop, stops it.
        state.ResumeTiming();
    }
    if (!ok) state.SkipWithError("the file set was not recorded");
    state.SetItemsProcessed(state.iterations() * set_files);
}
BENCHMARK(BM_RecordFileSet100k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The anchor: the same rows (directory, name, set, modified, size) into an
// SQLite table with a unique index, in one transaction, on the same disk.
void BM_SqliteFileSet100k(benchmark::State& state) {
    Workstation& w = workstation();
    const std::vector<FileSetCopy> copies = big_set();
    for (auto _ : state) {
        state.PauseTiming();
        // fresh() does not touch this file, so each run deletes it here and starts with an empty
        // table.
        const std::string path = w.root + "/set.db";
        fs::remove(path);
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        sqlite3_exec(db,
                     "CREATE TABLE copies(dir TEXT, name TEXT, file_set INT, modified INT, size INT);"
                     "CREATE UNIQUE INDEX by_name ON copies(dir, name, file_set);",
                     nullptr, nullptr, nullptr);
        state.ResumeTiming();
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        // The set number is the constant 1, so parameters 3 and 4 fill the fourth and fifth
        // columns, modified and size.
        sqlite3_prepare_v2(db, "INSERT INTO copies VALUES(?,?,1,?,?)", -1, &insert, nullptr);
        for (const FileSetCopy& c : copies) {
            // SQLITE_STATIC makes SQLite use the string in place; copies outlives the statement,
            // so the pointers stay valid.
            sqlite3_bind_text(insert, 1, c.dir.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_text(insert, 2, c.name.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_int64(insert, 3, c.modified);
            sqlite3_bind_int64(insert, 4, static_cast<sqlite3_int64>(c.size));
            sqlite3_step(insert);
            // A stepped statement must be reset before new values can be bound to it.
            sqlite3_reset(insert);
        }
        // Comes before sqlite3_close, which refuses to close a connection with unfinalized
        // statements.
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    state.SetItemsProcessed(state.iterations() * set_files);
}
BENCHMARK(BM_SqliteFileSet100k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
