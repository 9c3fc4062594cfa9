// kitdemo: the window kit on the console. Draws bordered windows with titles,
// code page 437 characters and colours, then echoes every decoded key until
// Ctrl-X. Ctrl-C and Ctrl-\ set the break flag, shown with the next key.
// Ctrl-O gives the terminal to a shell (/bin/sh) until it exits, as the
// program does around a DOS command. The console is put back at exit.
#include <cstdio>
#include <cstdlib>

#include "platform/keyboard/keys.h"
#include "platform/video/console.h"
#include "platform/wfc/wfc.h"
#include "demo_screen.h"

namespace {

constexpr int quit_key = 24;    // Ctrl-X
constexpr int shell_key = 15;   // Ctrl-O

void run_shell() {
    console_suspend();
    int ignored = std::system("/bin/sh");
    (void)ignored;
    console_resume();
}

}  // namespace

int main() {
    if (console_start() != 0) return 1;
    init_wfc();
    if (!draw_demo_screen()) {
        console_stop();
        std::fprintf(stderr, "kitdemo: a window could not be set\n");
        return 1;
    }
    csr_hide();
    int count = 0;
    for (;;) {
        int key = read_key();
        int burst = 1;
        while (ki_chk() == key) {   // identical keys waiting: one burst of key repeat
            read_key();
            ++burst;
        }
        if (key == quit_key) return 0;
        if (key == shell_key) {
            run_shell();
            continue;
        }
        count += burst;
        int break_value = break_flag();
        set_break_flag(0);
        show_key(key, burst, count, break_value);
    }
}
