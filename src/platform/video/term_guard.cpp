/*
 * Keeps what is needed to reset the terminal in globals, because a signal handler gets no
 * arguments of its own. Installing copies the modes and the restore string and then hooks the four
 * signals; on one of them the handler writes the string, resets the modes and raises the signal
 * again under its default action. Removing puts back the handlers found at install.
 */
#include "platform/video/term_guard.h"

#include <csignal>
#include <cstring>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr int guarded_signals[] = {SIGTERM, SIGHUP, SIGSEGV, SIGABRT};
constexpr int guarded_count = sizeof guarded_signals / sizeof guarded_signals[0];

struct sigaction previous[guarded_count];
termios saved_modes;
bool have_modes = false;
char restore_bytes[256];
std::size_t restore_length = 0;
int guard_out = -1;
int guard_in = -1;
bool installed = false;

void on_fatal_signal(int sig) {
    if (restore_length > 0) {
        ssize_t ignored = write(guard_out, restore_bytes, restore_length);
        (void)ignored;
    }
    if (have_modes) tcsetattr(guard_in, TCSANOW, &saved_modes);
    // The signal is blocked while its handler runs, so the raised one is delivered on return and
    // ends the process with the signal's own status.
    signal(sig, SIG_DFL);
    raise(sig);
}

}  // namespace

void term_guard_install(int out_fd, int in_fd, const termios* modes, const char* restore) {
    guard_out = out_fd;
    guard_in = in_fd;
    have_modes = modes != nullptr;
    if (modes) saved_modes = *modes;
    restore_length = std::strlen(restore);
    if (restore_length >= sizeof restore_bytes) restore_length = sizeof restore_bytes - 1;
    std::memcpy(restore_bytes, restore, restore_length);
    struct sigaction action {};
    action.sa_handler = on_fatal_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    // Hooked last, so the handler cannot run before the descriptors, modes and bytes are filled
    // in.
    for (int i = 0; i < guarded_count; ++i) sigaction(guarded_signals[i], &action, &previous[i]);
    installed = true;
}

void term_guard_remove() {
    if (!installed) return;
    for (int i = 0; i < guarded_count; ++i) sigaction(guarded_signals[i], &previous[i], nullptr);
    installed = false;
}
