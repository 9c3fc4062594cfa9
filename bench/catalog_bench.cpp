// Opening the catalogs on the big Archive History (big_history.h): the whole
// start-up (locating the catalog, the lock test, the kit, opening every file,
// finding the drive record), and open_catalogs alone, as after a DOS command.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "catalog/catalog.h"
#include "platform/dos/disk.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/drives.h"
#include "platform/isam/isam.h"
#include "shell/messages.h"
#include "big_history.h"

namespace {

void on_message(int, int, const char* line) {
    std::fprintf(stderr, "catalog bench: message%s\n", line);
    std::exit(1);
}

bool ready() {
    static bool ok = [] {
        std::string drives = big_history_drives();
        std::string error;
        if (drives.empty() || dos_set_drives(drives.c_str(), &error) != 0) {
            std::fprintf(stderr, "catalog bench: no big history %s\n", error.c_str());
            return false;
        }
        install_message_handler(on_message);
        forward_storage_messages();
        return dos_chdir("C:\\") == 0 && select_drive(3) == 0;
    }();
    return ok;
}

void StartUp(benchmark::State& state) {
    if (!ready()) return state.SkipWithError("no big history");
    for (auto _ : state) {
        catalog_startup();
        benchmark::DoNotOptimize(drive_record().number);
        close_catalogs();
        close_lock_file();
        isam_stop();
    }
}
BENCHMARK(StartUp)->Unit(benchmark::kMicrosecond);

void OpenCatalogs(benchmark::State& state) {
    if (!ready()) return state.SkipWithError("no big history");
    catalog_startup();
    for (auto _ : state) {
        close_catalogs();
        open_catalogs();
        benchmark::DoNotOptimize(drive_record().number);
    }
    close_catalogs();
    close_lock_file();
    isam_stop();
}
BENCHMARK(OpenCatalogs)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
