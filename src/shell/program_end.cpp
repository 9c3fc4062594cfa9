// The shut-down that the shell's fatal paths call.
#include "shell/program_end.h"

#include <cstdio>
#include <cstdlib>

#include "platform/video/console.h"

namespace {

// Only one function is kept, so a later install replaces the earlier one; null sends
// call_shut_down straight to the default.
ShutDownFunction installed = nullptr;

[[noreturn]] void default_shut_down(const char* message) {
    console_stop();
    if (message) {
        std::fputs(message, stdout);
        std::fputc('\n', stdout);
        // std::exit flushes stdout, so the message needs no flush of its own.
        std::exit(1);
    }
    std::exit(0);
}

}  // namespace

void install_shut_down(ShutDownFunction function) { installed = function; }

void call_shut_down(const char* message) {
    if (installed) installed(message);
    default_shut_down(message);
}
