// The headless console's screen dump (OVX_SCREEN), written at every check
// point of a key script: a screen like the program's, dumped into a file that
// is emptied between dumps. Anchor: the same dump written a cell at a time
// (a character and a formatted attribute per call), as the dump was before.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "platform/video/cp437.h"
#include "platform/video/screen.h"
#include "platform/video/screen_dump.h"

namespace {

void draw_screen() {
    clear_rows(0, 0x17);
    for (int c = 0; c < 80; ++c) screen_put(1, c, 196, 0x1E);
    for (int r = 2; r < 23; ++r) {
        screen_put(r, 0, 179, 0x17);
        screen_put(r, 33, 195, 0x17);
        for (int c = 0; c < 12; ++c) screen_put(r, 36 + c, static_cast<std::uint8_t>('A' + (r + c) % 26), 0x1F);
    }
    for (int c = 0; c < 80; ++c) screen_put(23, c, screen_cell(23, c).ch, 0x71);
}

void cell_by_cell_dump(std::FILE* out, const char* name) {
    std::fprintf(out, "@ %s\ncursor %d %d %s\nmode %d\nbells %ld\n", name, 0, 0, "off", video_mode(), 0L);
    for (int r = 0; r < screen_rows; ++r) {
        std::fprintf(out, "%02d|", r);
        for (int c = 0; c < screen_cols; ++c) {
            char utf8[4];
            int n = utf8_encode(cp437_to_unicode(screen_cell(r, c).ch), utf8);
            std::fwrite(utf8, 1, static_cast<std::size_t>(n), out);
        }
        std::fputc('\n', out);
    }
    for (int r = 0; r < screen_rows; ++r) {
        std::fprintf(out, "%02d:", r);
        for (int c = 0; c < screen_cols; ++c) std::fprintf(out, "%02X", screen_cell(r, c).attr);
        std::fputc('\n', out);
    }
    std::fputs(".\n", out);
}

template <void (*dump)(std::FILE*, const char*)>
void dump_screen(benchmark::State& state) {
    draw_screen();
    screen_show_cursor(false);
    std::FILE* out = std::tmpfile();
    if (!out) std::abort();
    long bytes = 0;
    for (auto _ : state) {
        std::rewind(out);
        dump(out, "check");
        std::fflush(out);
        bytes = std::ftell(out);
    }
    state.counters["bytes_per_dump"] = static_cast<double>(bytes);
    std::fclose(out);
}

}  // namespace

BENCHMARK(dump_screen<screen_dump>)->Name("row_at_a_time");
BENCHMARK(dump_screen<cell_by_cell_dump>)->Name("anchor_cell_by_cell");

BENCHMARK_MAIN();
