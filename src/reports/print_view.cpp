#include "reports/print_view.h"

#include <cstdio>
#include <string>

#include "platform/dos/dos_env.h"
#include "platform/keyboard/keys.h"
#include "platform/video/cp437.h"
#include "platform/video/screen.h"
#include "platform/wfc/wfc.h"
#include "reports/report_frame.h"
#include "shell/list_window.h"
#include "shell/messages.h"

namespace {

// How many lines are printed between two looks at the keyboard.
constexpr int lines_between_polls = 64;

// The printer takes the host's text: the screen's code page 437 as UTF-8.
void put_text(std::FILE* prn, const char* text, std::size_t length)
{
    std::string out;
    out.reserve(length + 16);
    for (std::size_t i = 0; i < length; ++i) {
        char bytes[4];
        const int n = utf8_encode(cp437_to_unicode(static_cast<std::uint8_t>(text[i])), bytes);
        out.append(bytes, static_cast<std::size_t>(n));
    }
    out.push_back('\n');
    std::fputs(out.c_str(), prn);
}

}  // namespace

void print_view()
{
    std::FILE* prn = prn_open();
    if (!prn) {
        post_message(529, {"PRN"});
        return;
    }
    Window* list = report_list();
    ListState* s = list_state(list);
    report_busy(1);
    s->hide_cursor(s->cur - s->top, s->line_buf, list);
    for (int row = 0; row < list->row; ++row) {
        char cells[screen_cols];
        for (int col = 0; col < screen_cols; ++col) cells[col] = static_cast<char>(screen_cell(row, col).ch);
        put_text(prn, cells, screen_cols);
    }
    char line[80];
    for (int n = 0; n < list_length_unknown; ++n) {
        if (n % lines_between_polls == 0 && fetch_stopped()) break;
        const char* text = s->get_line(n, line);
        if (!text) {
            if (break_flag() == 0) s->last = n - 1 < 0 ? 0 : n - 1;  // the length is known now
            break;
        }
        std::string printed = "  ";
        printed += text;
        put_text(prn, printed.data(), printed.size());
    }
    set_break_flag(0);
    const bool whole = prn_close(prn) == 0;
    report_busy(0);
    // Drawn again: the cursor mark comes back, and the cursor line is the
    // one fetched last (the journals' selected file set is its own again).
    list_redraw(list);
    if (!whole) post_message(529, {"PRN"});
}
