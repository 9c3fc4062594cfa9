/*
 * Passes console calls on to the terminal backend or keeps the screen headless, as chosen at start
 * and remembered in `kind`. A failed start leaves `kind` at none, so starting can be tried again.
 * Refresh, suspend and resume act only on a terminal, while check points write only when headless.
 */
#include "platform/video/console.h"

#include <cstdlib>

#include "platform/video/screen.h"
#include "platform/video/screen_dump.h"
#include "platform/video/term_backend.h"

namespace {

ConsoleKind kind = ConsoleKind::none;
bool stop_registered = false;

bool no_color() {
    const char* value = std::getenv("NO_COLOR");
    return value && *value;
}

void stop_at_exit() { console_stop(); }

}  // namespace

int console_start() {
    if (kind != ConsoleKind::none) return 0;
    bool mono = no_color();
    const char* keys = std::getenv("OVX_KEYS");
    if (keys && *keys) {
        set_video_mode(mono ? 7 : 3);
        kind = ConsoleKind::headless;
    } else {
        if (term_start(mono) != 0) return 1;
        kind = ConsoleKind::terminal;
    }
    // The console can be stopped and started again, but the exit handler is registered just once.
    if (!stop_registered) {
        std::atexit(stop_at_exit);
        stop_registered = true;
    }
    return 0;
}

void console_refresh() {
    if (kind == ConsoleKind::terminal) term_refresh();
}

void console_suspend() {
    if (kind == ConsoleKind::terminal) term_suspend();
}

void console_resume() {
    if (kind == ConsoleKind::terminal) term_resume();
}

void console_stop() {
    // The last dump comes before `kind` is reset, since console_check writes only while headless.
    // A second stop, such as the one at exit, then finds none and does nothing.
    if (kind == ConsoleKind::headless) console_check("exit");
    if (kind == ConsoleKind::terminal) term_stop();
    kind = ConsoleKind::none;
}

ConsoleKind console_kind() { return kind; }
int console_input_fd() { return kind == ConsoleKind::terminal ? term_input_fd() : -1; }
int console_resize_fd() { return kind == ConsoleKind::terminal ? term_resize_fd() : -1; }
bool console_linux_keys() { return kind == ConsoleKind::terminal && term_linux_keys(); }
bool console_utf8() { return kind == ConsoleKind::terminal ? term_utf8() : true; }

void console_check(const char* name) {
    if (kind != ConsoleKind::headless) return;
    const char* path = std::getenv("OVX_SCREEN");
    if (!path || !*path) return;
    if (std::FILE* out = std::fopen(path, "a")) {
        // The rows take at most 25 * 324 + 25 * 164 = 12200 bytes. The buffer must outlive the
        // stream, which is closed in this same block.
        char buffer[16384];   // room for a whole dump: one write
        std::setvbuf(out, buffer, _IOFBF, sizeof buffer);
        screen_dump(out, name);
        std::fclose(out);
    }
}
