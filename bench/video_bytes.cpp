// Bytes written to the terminal by the terminal backend, counted on a file
// that stands in for the terminal: moving a one-row highlight inside an
// 18-row list window (the file list), and repainting the whole screen.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

#include "platform/video/screen.h"
#include "platform/video/term_backend.h"

namespace {

// The list covers rows 4 to 21 and columns 33 to 79: 33 + 47 = 80 ends at the right edge of the
// 80-column screen.
constexpr int list_top = 4, list_rows = 18, list_col = 33, list_cols = 47;
constexpr std::uint8_t normal_attr = 0x17, cursor_attr = 0x1F, frame_attr = 0x1E;

struct Terminal {
    std::FILE* out = nullptr;
    std::FILE* in = nullptr;

    // The environment is set before the backend starts, replacing the caller's locale and size, so
    // the byte counts do not depend on the shell the benchmark runs in. A failed start aborts, as
    // there would be nothing to measure.
    explicit Terminal(const char* type) {
        setenv("LC_ALL", "C.UTF-8", 1);
        setenv("LINES", "25", 1);
        setenv("COLUMNS", "80", 1);
        out = std::tmpfile();
        in = std::fopen("/dev/null", "r");
        if (!out || !in || term_start_on(type, out, in, false) != 0) std::abort();
    }
    ~Terminal() {
        // The backend was started on both streams, so it is stopped while they are still open.
        term_stop();
        std::fclose(out);
        std::fclose(in);
    }
    // Takes the size from the descriptor, so only bytes that have reached the file count, not
    // those still in a stdio buffer.
    long bytes() const {
        struct stat st {};
        fstat(fileno(out), &st);
        return static_cast<long>(st.st_size);
    }
};

// A screen like the program's while browsing: title, frames, a tree and a
// file list, the cursor hidden.
void draw_screen(int highlight) {
    clear_rows(0, normal_attr);
    screen_show_cursor(false);
    for (int c = 0; c < 80; ++c) screen_put(1, c, 196, frame_attr);
    const char* title = "The ORVANEX";
    for (int i = 0; title[i]; ++i) screen_put(0, 5 + i, static_cast<std::uint8_t>(title[i]), 0x1F);
    for (int r = 0; r < list_rows; ++r) {
        char row[64];
        std::snprintf(row, sizeof row, " FILE%04d.DAT %9d  12-22-26  3:%02dp  A  ", r, 1000 * r + 17, r);
        std::uint8_t attr = r == highlight ? cursor_attr : normal_attr;
        // The row text is 45 characters, so it ends at its terminator and fills columns 34 to 78;
        // columns 33 and 79 keep the cleared cells.
        for (int c = 0; c < list_cols && row[c]; ++c)
            screen_put(list_top + r, list_col + 1 + c, static_cast<std::uint8_t>(row[c]), attr);
        for (int c = 0; c < 30; ++c)
            screen_put(list_top + r, 2 + c, static_cast<std::uint8_t>(c % 7 == 0 ? 195 : 'a' + (r + c) % 26), normal_attr);
    }
}

// Reads each character back and changes only its attribute, so a move costs what recolouring
// costs. It covers all 47 columns, the two outside the text as well.
void set_highlight(int row, std::uint8_t attr) {
    for (int c = 0; c < list_cols; ++c) {
        Cell cell = screen_cell(list_top + row, list_col + c);
        screen_put(list_top + row, list_col + c, cell.ch, attr);
    }
}

void highlight_move(benchmark::State& state, const char* type) {
    Terminal terminal(type);
    draw_screen(0);
    // The first paint happens before the loop and stays out of the count.
    term_refresh();
    int row = 0;
    long bytes = 0;
    long moves = 0;
    for (auto _ : state) {
        long before = terminal.bytes();
        set_highlight(row, normal_attr);
        // After row 17 comes (17 + 1) % 18 = 0, so one move in 18 jumps from the bottom of the
        // list to the top, and the average includes it.
        row = (row + 1) % list_rows;
        set_highlight(row, cursor_attr);
        term_refresh();
        bytes += terminal.bytes() - before;
        ++moves;
    }
    state.counters["bytes_per_move"] = static_cast<double>(bytes) / static_cast<double>(moves);
}

void full_repaint(benchmark::State& state, const char* type) {
    Terminal terminal(type);
    draw_screen(0);
    term_refresh();
    long bytes = 0;
    long repaints = 0;
    for (auto _ : state) {
        long before = terminal.bytes();
        // No cell changes between iterations; dropping what the backend holds as shown is what
        // makes the refresh write everything again.
        term_invalidate();
        term_refresh();
        bytes += terminal.bytes() - before;
        ++repaints;
    }
    state.counters["bytes_per_repaint"] = static_cast<double>(bytes) / static_cast<double>(repaints);
}

}  // namespace

// The second argument only labels the result; the string is the terminal type. Each call of the
// function builds its own Terminal, so no screen state passes between runs.
BENCHMARK_CAPTURE(highlight_move, xterm_256color, "xterm-256color");
BENCHMARK_CAPTURE(highlight_move, tmux_256color, "tmux-256color");
BENCHMARK_CAPTURE(highlight_move, linux_console, "linux");
BENCHMARK_CAPTURE(full_repaint, xterm_256color, "xterm-256color");
BENCHMARK_CAPTURE(full_repaint, tmux_256color, "tmux-256color");
BENCHMARK_CAPTURE(full_repaint, linux_console, "linux");

BENCHMARK_MAIN();
