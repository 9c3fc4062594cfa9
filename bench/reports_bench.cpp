// The report viewer inside the started program (headless), each figure
// beside its yardstick in the same run:
//   TextEnd          End in the file contents view of a 1 GB text file of
//                    short lines: the view opened, the lines counted, the
//                    last page drawn
//   WcAnchor         wc -l of the same file
//   PgUpAfterEnd     the first PgUp after End (the page before the last one)
//   SummaryJournal   the summary journal opened on 999 file sets of two
//                    drives whose lines alternate, so that every line
//                    switches the Archive History
//   OneDriveAnchor   the tape journal of a volume whose 500 file sets are
//                    all on one drive: the same work without the switches
// The 1 GB file is made in the temporary directory and removed when the run
// ends (OVX_BENCH_KEEP=1 keeps it for the next run); check `df -h /tmp` first.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "platform/keyboard/keys.h"
#include "program/program.h"
#include "reports/file_view.h"
#include "reports/journals.h"
#include "reports/report_frame.h"
#include "shell/list_window.h"
#include "shell_output.h"
#include "bench_fixture.h"

namespace fs = std::filesystem;

namespace {

constexpr int workstation_version = 2;
constexpr std::uint64_t text_bytes = std::uint64_t{1} << 30;
constexpr int sets_on_c = 500, sets_on_d = 499;

fs::path base_dir()
{
    return fs::temp_directory_path() / ("ovx-reports-bench-" + std::to_string(getuid()) + "-" +
                                        std::to_string(workstation_version));
}

// Drive C: the catalogs, 500 file sets on tape V1; drive D: 499 file sets
// on tape V2. Each set holds one copy.
std::string description()
{
    std::string d = "workstation C\ntape V1 number=1 slot=1 capacity=2G\ntape V2 number=2 slot=2 capacity=2G\n";
    char line[128];
    auto drive = [&](char letter, int sets, const char* tape) {
        d += std::string("drive ") + letter + "\nlabel BENCH" + letter + "\ndir TEXT\nhistory\n";
        for (int s = 1; s <= sets; ++s) {
            std::snprintf(line, sizeof line, "fileset %d name=S%04d volume=%s type=8 written=1995-03-01T10:00\n", s, s, tape);
            d += line;
        }
        for (int s = 1; s <= sets; ++s) {
            std::snprintf(line, sizeof line, "copy \\SETS\\F%04d.DAT save set=%d modified=1995-03-01T10:00 size=%d\n", s,
                          s, s);
            d += line;
        }
    };
    drive('C', sets_on_c, "V1");
    drive('D', sets_on_d, "V2");
    return d;
}

// Short lines, as a log or a listing has them.
bool make_text(const fs::path& path)
{
    std::FILE* out = std::fopen(path.c_str(), "w");
    if (!out) return false;
    std::string buffer;
    std::uint64_t written = 0;
    for (long n = 1; written < text_bytes; ++n) {
        char line[64];
        const int len = std::snprintf(line, sizeof line, "%ld: line of the bench file\n", n);
        buffer.append(line, static_cast<std::size_t>(len));
        written += static_cast<std::uint64_t>(len);
        if (buffer.size() > (1 << 20)) {
            std::fwrite(buffer.data(), 1, buffer.size(), out);
            buffer.clear();
        }
    }
    std::fwrite(buffer.data(), 1, buffer.size(), out);
    return std::fclose(out) == 0;
}

struct Workstation {
    fs::path text;  // the 1 GB file
};

fs::path keys_file() { return fs::temp_directory_path() / ("ovx-reports-bench-keys-" + std::to_string(getpid())); }

void clean_up()
{
    std::error_code ec;
    fs::remove(keys_file(), ec);
    if (!std::getenv("OVX_BENCH_KEEP")) fs::remove(base_dir() / "c" / "TEXT" / "BIG.TXT", ec);
}

const Workstation* workstation()
{
    static Workstation w;
    static bool ready = false, ok = false;
    if (ready) return ok ? &w : nullptr;
    ready = true;
    const fs::path base = base_dir();
    if (!fs::exists(base / "c" / "OVX" / "AVNX.RVK")) {
        std::error_code ec;
        fs::remove_all(base, ec);
        const std::string fixture = base.string() + ".fixture";
        std::ofstream(fixture) << description();
        std::fprintf(stderr, "building the reports workstation in %s (once) ...\n", base.c_str());
        if (!ovxcat_build(fixture, base.string())) return nullptr;
    }
    w.text = base / "c" / "TEXT" / "BIG.TXT";
    if (!fs::exists(w.text) || fs::file_size(w.text) < text_bytes) {
        std::fprintf(stderr, "writing the 1 GB text file %s ...\n", w.text.c_str());
        if (!make_text(w.text)) return nullptr;
    }
    std::atexit(clean_up);
    const std::string drives = "C=" + (base / "c").string() + ",label=BENCHC;D=" + (base / "d").string() + ",label=BENCHD";
    const std::string keys = keys_file().string();
    std::ofstream(keys) << "";
    setenv("OVX_DRIVES", drives.c_str(), 1);
    setenv("OVX_KEYS", keys.c_str(), 1);
    unsetenv("OVX_SCREEN");
    if (chdir((base / "c" / "TEXT").c_str()) != 0) return nullptr;
    char arg0[] = "ovxmenu", arg1[] = "//";
    char* argv[] = {arg0, arg1, nullptr};
    if (program_start(2, argv) != 0) return nullptr;
    // The file list of C:\TEXT holds the big file alone: it is the highlighted one.
    open_report_frame();
    remember_viewed_file();
    ok = true;
    return &w;
}

int last_line() { return list_state(report_list())->last; }

void BM_TextEnd(benchmark::State& state)
{
    if (!workstation()) return state.SkipWithError("the workstation could not be made");
    for (auto _ : state) {
        file_view('f');
        list_key(K_END, report_list());
    }
    state.counters["lines"] = last_line() + 1;
    end_file_view('f');
}
BENCHMARK(BM_TextEnd)->Unit(benchmark::kMillisecond);

void BM_WcAnchor(benchmark::State& state)
{
    const Workstation* w = workstation();
    if (!w) return state.SkipWithError("the workstation could not be made");
    std::string lines;
    for (auto _ : state) lines = output_of("wc -l " + w->text.string());
    state.counters["lines"] = std::atof(lines.c_str());
}
BENCHMARK(BM_WcAnchor)->Unit(benchmark::kMillisecond);

void BM_PgUpAfterEnd(benchmark::State& state)
{
    if (!workstation()) return state.SkipWithError("the workstation could not be made");
    for (auto _ : state) {
        state.PauseTiming();
        file_view('f');
        list_key(K_END, report_list());
        state.ResumeTiming();
        list_key(K_PGUP, report_list());
    }
    state.counters["top"] = list_state(report_list())->top;
    end_file_view('f');
}
// The End before each PgUp is not timed: a fixed count of rounds.
BENCHMARK(BM_PgUpAfterEnd)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_SummaryJournal(benchmark::State& state)
{
    if (!workstation()) return state.SkipWithError("the workstation could not be made");
    for (auto _ : state) {
        show_summary_journal();
        state.PauseTiming();
        free_journals();
        use_drive_record(1);
        state.ResumeTiming();
    }
    show_summary_journal();
    list_key(K_END, report_list());
    state.counters["lines"] = last_line() + 1;
    free_journals();
    use_drive_record(1);
}
BENCHMARK(BM_SummaryJournal)->Unit(benchmark::kMillisecond);

void BM_OneDriveAnchor(benchmark::State& state)
{
    if (!workstation()) return state.SkipWithError("the workstation could not be made");
    // The tape journal of the cursor line's volume: the first summary line
    // is C's set 500, on V1, which holds C's sets alone.
    show_summary_journal();
    for (auto _ : state) {
        show_tape_journal();
        state.PauseTiming();
        use_drive_record(1);
        state.ResumeTiming();
    }
    list_key(K_END, report_list());
    state.counters["lines"] = last_line() + 1;
    free_journals();
    use_drive_record(1);
}
BENCHMARK(BM_OneDriveAnchor)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
