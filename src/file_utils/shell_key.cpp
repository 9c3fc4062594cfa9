// Waiting for a key with the terminal given back to the shell: the screen
// shows the command's output, so nothing may be drawn until the key comes.
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "file_utils/shell_key.h"
#include "platform/keyboard/keys.h"
#include "platform/video/console.h"

namespace {

constexpr int ctrl_s = 19;
constexpr int esc = 27;
// The rest of a key's escape sequence arrives within this many milliseconds.
constexpr int sequence_wait_ms = 50;

// One byte, waiting for it; -1 at end of input or on an error other than a
// signal (a break signal only sets the break flag and the wait goes on).
int read_byte(int fd)
{
    for (;;) {
        unsigned char b = 0;
        const ssize_t n = read(fd, &b, 1);
        if (n == 1) return b;
        if (n < 0 && errno == EINTR) continue;
        return -1;
    }
}

void drain_sequence(int fd)
{
    pollfd p{fd, POLLIN, 0};
    unsigned char rest[32];
    while (poll(&p, 1, sequence_wait_ms) > 0 && (p.revents & POLLIN))
        if (read(fd, rest, sizeof rest) <= 0) break;
}

}  // namespace

void wait_shell_key()
{
    const int fd = console_input_fd();
    if (console_kind() != ConsoleKind::terminal || fd < 0) {
        while (read_key() == ctrl_s) {}
        return;
    }
    termios shell{};
    const bool have_modes = tcgetattr(fd, &shell) == 0;
    if (have_modes) {
        termios raw = shell;
        raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
        raw.c_iflag &= static_cast<tcflag_t>(~IXON);
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        tcsetattr(fd, TCSANOW, &raw);
    }
    int b;
    while ((b = read_byte(fd)) == ctrl_s) {}
    if (b == esc) drain_sequence(fd);
    if (have_modes) tcsetattr(fd, TCSANOW, &shell);
}
