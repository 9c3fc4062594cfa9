// The terminal's keys: bytes read from the console's descriptor, decoded, and
// queued, so that the keys of a burst (key repeat) wait side by side.
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <poll.h>
#include <unistd.h>

#include "platform/keyboard/key_decode.h"
#include "platform/keyboard/key_source.h"
#include "platform/keyboard/keys.h"
#include "platform/video/console.h"

namespace {

constexpr long escape_wait_ms = 50;
constexpr int queue_room = 256;

KeyDecoder decoder;
bool decoder_set = false;
int queue[queue_room];
int queue_head = 0;
int queue_count = 0;
long last_byte_ms = 0;

long monotonic_ms() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000L + ts.tv_nsec / 1000000L;
}

void enqueue(const int* codes, int count) {
    for (int i = 0; i < count; ++i) {
        if (codes[i] == decoded_ctrl_c)
            set_break_flag(-1);
        else if (codes[i] == decoded_ctrl_break)
            set_break_flag(-2);
        else if (queue_count < queue_room)   // a full buffer drops keys, as the BIOS does
            queue[(queue_head + queue_count++) % queue_room] = codes[i];
    }
}

// The terminal is gone: end as a hang-up ends the program.
[[noreturn]] void hung_up() {
    raise(SIGHUP);
    std::exit(1);
}

// A sequence left unfinished for the escape wait ends as it stands.
void end_stale_sequence(int* codes) {
    if (key_decode_pending(decoder) && monotonic_ms() - last_byte_ms >= escape_wait_ms)
        enqueue(codes, key_decode_timeout(decoder, codes));
}

// Reads and decodes whatever has arrived, without waiting.
void drain() {
    int fd = console_input_fd();
    if (fd < 0) return;
    if (!decoder_set) {
        decoder.linux_console = console_linux_keys();
        decoder.utf8 = console_utf8();
        decoder_set = true;
    }
    int codes[decoded_max];
    end_stale_sequence(codes);   // before bytes that came later can join it
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 0) <= 0 || !(p.revents & (POLLIN | POLLHUP | POLLERR))) break;
        unsigned char bytes[256];
        ssize_t n = read(fd, bytes, sizeof bytes);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) hung_up();
        for (ssize_t i = 0; i < n; ++i) enqueue(codes, key_decode(decoder, bytes[i], codes));
        last_byte_ms = monotonic_ms();
    }
    end_stale_sequence(codes);
}

int terminal_peek() {
    drain();
    return queue_count > 0 ? queue[queue_head] : 0;
}

int terminal_take() {
    int code = terminal_peek();
    if (code != 0) {
        queue_head = (queue_head + 1) % queue_room;
        --queue_count;
    }
    return code;
}

bool terminal_wait(long hundredths) {
    long deadline = hundredths < 0 ? -1 : monotonic_ms() + hundredths * 10;
    for (;;) {
        if (terminal_peek() != 0) return true;
        int fd = console_input_fd();
        long now = monotonic_ms();
        if (deadline >= 0 && now >= deadline) return false;
        long timeout = deadline < 0 ? -1 : deadline - now;
        if (key_decode_pending(decoder)) {
            long escape_left = last_byte_ms + escape_wait_ms - now;
            if (escape_left < 0) escape_left = 0;
            if (timeout < 0 || escape_left < timeout) timeout = escape_left;
        }
        if (fd < 0) return false;   // the console has stopped
        // A resize repaints at once, also when its signal came just before the wait.
        pollfd p[2] = {{fd, POLLIN, 0}, {console_resize_fd(), POLLIN, 0}};
        int ready = poll(p, 2, static_cast<int>(timeout));
        if ((ready < 0 && errno == EINTR) || (ready > 0 && (p[1].revents & POLLIN)))
            console_refresh();   // a resize, or a break signal
    }
}

long time_of_day() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    localtime_r(&ts.tv_sec, &local);
    return ((local.tm_hour * 60L + local.tm_min) * 60L + local.tm_sec) * 100L + ts.tv_nsec / 10000000L;
}

constexpr KeySource source = {terminal_peek, terminal_take, terminal_wait, time_of_day};

}  // namespace

const KeySource& terminal_key_source() { return source; }
