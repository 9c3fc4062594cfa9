// What's Next on the big history with its files on disk (big_history.h):
// dedidid as a whole process, its output to /dev/null, side by side with its
// floor, a full scan of the same Archive History's key 20 reading every file
// record through the ISAM kit in-process, and with find walking the same tree
// (size and time of each file), the disk walk alone. The page cache is warm
// for all three (the first run of each is not timed).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "catalog/catalog.h"
#include "catalog/catalog_files.h"
#include "catalog/history_records.h"
#include "platform/dos/disk.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/drives.h"
#include "platform/isam/isam.h"
#include "shell/messages.h"
#include "big_history.h"
#include "shell_output.h"

namespace {

constexpr int history_records = 200240;

const std::string& drives() {
    static const std::string d = big_next_drives();
    return d;
}

std::string host_root() { return drives().substr(2, drives().find(',') - 2); }

std::string dedidid_command(const char* redirect) {
    return "OVX_DRIVES='" + drives() + "' OVX_TAPES='" + host_root() + "/../tapes' " + OVX_BUILD_DIR +
           "/dedidid // " + redirect;
}

// The lines of dedidid's output that give counts, for the label.
std::string totals_of(const std::string& out) {
    std::string label;
    std::size_t at = 0;
    while (at < out.size()) {
        std::size_t end = out.find('\n', at);
        if (end == std::string::npos) end = out.size();
        std::string line = out.substr(at, end - at);
        if (line.find(" files ") != std::string::npos && line.find("bytes") != std::string::npos) {
            std::size_t first = line.find_first_not_of(' ');
            std::string word = line.substr(first, line.find(' ', first) - first);
            std::size_t n = line.find_first_not_of(' ', first + word.size());
            label += (label.empty() ? "" : ", ") + word + " " + line.substr(n, line.find(' ', n) - n);
        }
        at = end + 1;
    }
    return label;
}

void BM_Dedidid(benchmark::State& state) {
    if (drives().empty()) return state.SkipWithError("the What's Next history could not be built");
    const std::string out = output_of(dedidid_command("2>&1"));
    if (out.find("In all:") == std::string::npos) return state.SkipWithError(out.c_str());
    const std::string command = dedidid_command("> /dev/null");
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) return state.SkipWithError("dedidid failed");
    state.SetLabel(totals_of(out));
    state.SetItemsProcessed(state.iterations() * big_next_disk_files);
}
BENCHMARK(BM_Dedidid)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The disk walk alone: every entry's size and modification time.
void BM_FindWalk(benchmark::State& state) {
    if (drives().empty()) return state.SkipWithError("the What's Next history could not be built");
    const std::string command = "find " + host_root() + " -printf '%s %T@ %p\\n' > /dev/null";
    if (std::system(command.c_str()) != 0) return state.SkipWithError("find failed");
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) return state.SkipWithError("find failed");
    state.SetItemsProcessed(state.iterations() * big_next_disk_files);
}
BENCHMARK(BM_FindWalk)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void on_message(int, int, const char* line) {
    std::fprintf(stderr, "next bench: message%s\n", line);
    std::exit(1);
}

// The floor: key 20 from its first key to its last, each file record read
// and decoded, the catalogs and the history opened once beforehand.
void BM_Key20Scan(benchmark::State& state) {
    std::string error;
    if (drives().empty() || dos_set_drives(drives().c_str(), &error) != 0)
        return state.SkipWithError("the What's Next history could not be built");
    install_message_handler(on_message);
    forward_storage_messages();
    if (dos_chdir("C:\\") != 0 || select_drive(3) != 0) return state.SkipWithError("no drive C");
    catalog_startup();
    close_history();
    if (open_history('C') != 0) return state.SkipWithError("no Archive History on C");
    long records = 0;
    std::uint64_t bytes = 0;
    for (auto _ : state) {
        records = 0;
        std::uint8_t key[key_file_size];
        for (IsamPos pos = isam_first_key(key_file, key); pos != 0; pos = isam_next_key(key_file, key)) {
            std::uint8_t raw[file_record_size];
            if (isam_read_record(file_file_records, pos, raw) != 0) break;
            FileRecord record;
            decode_file_record(raw, &record);
            bytes += record.save_chain;
            ++records;
        }
    }
    benchmark::DoNotOptimize(bytes);
    close_history();
    close_catalogs();
    close_lock_file();
    isam_stop();
    if (records != history_records) return state.SkipWithError(("read " + std::to_string(records) + " records").c_str());
    state.SetItemsProcessed(state.iterations() * records);
}
BENCHMARK(BM_Key20Scan)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
