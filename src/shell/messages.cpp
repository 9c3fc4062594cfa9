// The message window on row 24: one numbered message at a time, until the next key.
#include "shell/messages.h"

#include "platform/keyboard/keys.h"
#include "platform/wfc/wfc.h"
#include "shell/attributes.h"
#include "shell/program_end.h"

namespace {

Window window;
MessageHandler handler = nullptr;

void define_window() {
    if (window.defined) return;
    defs_wn(&window, 24, 0, 1, 80, BDR_NONE);
    // Row 24, 80 columns, no border, white on red (blinking in monochrome), no
    // margins, save-under.
    window.attr = ATTR_MESSAGE;
    window.margin_left = 0;
    window.margin_right = 0;
    window.save_under = true;
    // A line longer than the row is cut at its end; the row never scrolls.
    window.options = WN_NOSCROLL;
}

void draw(const char* line) {
    define_window();
    if (!set_wn(&window)) return;
    bell();
    mv_csr(0, 0, &window);
    v_st(line, &window);
    if (window.csr_col < clear_hint_limit) v_plst(0, clear_hint_column, "[ ESC to clear ]", &window);
}

void end_after_key() {
    read_key();
    call_shut_down(nullptr);
}

}  // namespace

void install_message_handler(MessageHandler h) { handler = h; }

void show_message(int number, const char* text, const char* second) {
    if (window.shown) return;
    char line[message_line_max + 1];
    compose_message(line, sizeof line, number, text, second);
    if (handler)
        handler(severity_notice, number, line);
    else
        draw(line);
}

void report(int severity, int number, const char* text, const char* second) {
    if (handler) {
        char line[message_line_max + 1];
        compose_message(line, sizeof line, number, text, second);
        handler(severity, number, line);
        if (severity == severity_fatal) call_shut_down(nullptr);
        return;
    }
    // The message that ends the program is the one to read: it takes the
    // place of a notice still shown instead of being dropped.
    if (severity == severity_fatal) clear_message();
    show_message(number, text, second);
    if (severity == severity_fatal) end_after_key();
}

bool message_shown() { return window.shown; }

bool clear_message() {
    if (!window.shown) return false;
    unset_wn(&window);
    return true;
}

namespace {

int own_severity(int number) {
    const NumberedMessage* entry = find_message(number);
    return entry ? entry->severity : severity_notice;
}

void post_numbered(int severity, int number, const MessageArg* args, int count) {
    char first[message_line_max + 1];
    char second[message_line_max + 1];
    bool has_second = fill_numbered_texts(number, args, count, first, second);
    report(severity == severity_own ? own_severity(number) : severity, number, first,
           has_second ? second : nullptr);
}

}  // namespace

void post_message(int number, std::initializer_list<MessageArg> args) {
    post_numbered(severity_own, number, args.begin(), static_cast<int>(args.size()));
}

void post_message_at(int severity, int number, std::initializer_list<MessageArg> args) {
    post_numbered(severity, number, args.begin(), static_cast<int>(args.size()));
}

void forward_storage_messages() { install_storage_reporter(post_numbered); }
