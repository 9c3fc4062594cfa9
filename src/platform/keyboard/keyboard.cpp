/*
 * Offers the program its keyboard calls on top of one key source, chosen by keys(), where a loaded
 * script wins over the terminal. read_key blocks and removes a key, while wait_key and kb_peek
 * leave it waiting. The break flag is set by the signal handlers or through set_break_flag, and
 * keeps its value until it is set again.
 */
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "platform/keyboard/key_script.h"
#include "platform/keyboard/key_source.h"
#include "platform/keyboard/keys.h"
#include "platform/video/console.h"

namespace {

const KeySource* source = nullptr;
int pushed_back = 0;
unsigned long key_count = 0;
// Written inside a signal handler, hence the volatile sig_atomic_t.
volatile std::sig_atomic_t break_value = 0;
bool handlers_installed = false;

void on_break_signal(int sig) { break_value = sig == SIGQUIT ? -2 : -1; }

void install_break_handlers() {
    if (handlers_installed) return;
    // The flags stay zero, without SA_RESTART, so a signal can break off a blocking system call.
    struct sigaction action {};
    action.sa_handler = on_break_signal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGQUIT, &action, nullptr);
    handlers_installed = true;
}

// The source of keys: a loaded script, else the terminal, else the script
// named by OVX_KEYS. Null when there is no keyboard at all.
const KeySource* keys() {
    install_break_handlers();
    if (source) return source;
    if (console_kind() == ConsoleKind::terminal) return &terminal_key_source();
    const char* path = std::getenv("OVX_KEYS");
    if (path && *path) {
        char error[300];
        // A successful load calls use_key_source, so source is set below and later calls return it
        // at once.
        if (key_script_load_file(path, error, sizeof error) != 0) {
            std::fprintf(stderr, "ovx: OVX_KEYS: %s\n", error);
            std::exit(2);
        }
        return source;
    }
    return nullptr;
}

[[noreturn]] void no_more_keys() {
    std::fprintf(stderr, "ovx: no keyboard to read\n");
    std::exit(key_script_exhausted_exit);
}

}  // namespace

// Only the address is kept, so the source must live as long as it is in use.
void use_key_source(const KeySource& s) { source = &s; }

int read_key() {
    if (pushed_back != 0) {
        int key = pushed_back;
        pushed_back = 0;
        ++key_count;
        return key;
    }
    const KeySource* from = keys();
    if (!from) no_more_keys();
    for (;;) {
        if (int key = from->take()) {
            ++key_count;
            return key;
        }
        console_refresh();
        // An unlimited wait that fails with no key to peek is taken as the end of input; otherwise
        // the loop goes round and takes the key.
        if (!from->wait(-1) && from->peek() == 0) no_more_keys();
    }
}

// There is one slot: a second push replaces the first, and 0 empties it. kb_peek and wait_key do
// not look at it.
void push_back_key(int key) { pushed_back = key; }

unsigned long keys_read() { return key_count; }

int wait_key(int hundredths) {
    const KeySource* from = keys();
    if (!from) return 0;
    if (int key = from->peek()) return key;
    console_refresh();
    // A negative time becomes 0, since the source would take it as no limit.
    return from->wait(hundredths < 0 ? 0 : hundredths) ? from->peek() : 0;
}

int kb_peek() {
    const KeySource* from = keys();
    return from ? from->peek() : 0;
}

int break_flag() {
    if (const KeySource* from = keys()) from->peek();   // a Ctrl-C typed meanwhile
    return break_value;
}

void set_break_flag(int value) {
    install_break_handlers();
    break_value = value;
}

long clock_hundredths() {
    const KeySource* from = keys();
    return from ? from->clock() : terminal_key_source().clock();
}
