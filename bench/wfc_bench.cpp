// The window kit on the headless cell screen.
//
//   build/bench/wfc_bench
//
// SetUnsetFullScreen sets and unsets a 25 x 80 save-under window (the help
// window) with the program's own kit memory (the reserved screen buffer);
// one iteration is one set_wn and one unset_wn. OverMainScreen does the same
// with the main screen's eleven windows shown beneath it. OutOfOrder sets the
// full-screen window and a small pop-up over it, then unsets the full-screen
// window first, so its cells under the pop-up go into the pop-up's save.
#include <benchmark/benchmark.h>

#include <array>

#include "platform/wfc/wfc.h"
#include "shell/attributes.h"
#include "shell/kit_memory.h"

namespace {

void start_kit() {
    init_wfc();
    install_attributes();
    install_kit_allocator();
}

Window full_screen() {
    Window w;
    defs_wn(&w, 0, 0, 25, 80, BDR_NONE);
    w.save_under = true;
    return w;
}

void SetUnsetFullScreen(benchmark::State& state) {
    start_kit();
    Window help = full_screen();
    for (auto _ : state) {
        if (!set_wn(&help) || !unset_wn(&help)) state.SkipWithError("set_wn failed");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(SetUnsetFullScreen);

void OverMainScreen(benchmark::State& state) {
    start_kit();
    // The fixed windows of the main screen: row, col, rows, cols.
    constexpr std::array<std::array<int, 4>, 11> layout = {{
        {0, 0, 3, 80}, {2, 2, 1, 30}, {2, 35, 1, 43}, {3, 2, 1, 30}, {3, 35, 1, 44},
        {4, 0, 18, 34}, {4, 33, 18, 47}, {22, 35, 1, 44}, {23, 0, 1, 80}, {24, 0, 1, 80},
        {0, 0, 25, 80},
    }};
    std::array<Window, layout.size()> fixed;
    for (std::size_t i = 0; i < layout.size(); ++i) {
        defs_wn(&fixed[i], layout[i][0], layout[i][1], layout[i][2], layout[i][3], BDR_NONE);
        set_wn(&fixed[i]);
    }
    Window help = full_screen();
    for (auto _ : state) {
        if (!set_wn(&help) || !unset_wn(&help)) state.SkipWithError("set_wn failed");
    }
    state.SetItemsProcessed(state.iterations());
    for (Window& w : fixed) unset_wn(&w);
}
BENCHMARK(OverMainScreen);

void OutOfOrder(benchmark::State& state) {
    start_kit();
    Window help = full_screen();
    Window popup;
    defs_wn(&popup, 14, 21, 9, 34, BDR_DOUBLE);
    popup.save_under = true;
    for (auto _ : state) {
        set_wn(&help);
        set_wn(&popup);
        unset_wn(&help);
        unset_wn(&popup);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(OutOfOrder);

}  // namespace

BENCHMARK_MAIN();
