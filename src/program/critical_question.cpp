// The critical-error handler: DOS's question on a cleared screen, the screen
// put back afterwards, and Abort turned into Ignore so that a critical error
// never ends the program.
#include "program/startup_parts.h"

#include <cctype>
#include <csignal>
#include <cstring>

#include "platform/dos/critical.h"
#include "platform/keyboard/keys.h"
#include "platform/video/screen.h"

namespace {

void put_text(int row, const char* text, std::uint8_t attr)
{
    for (int col = 0; text[col] && col < screen_cols; ++col)
        screen_put(row, col, static_cast<std::uint8_t>(text[col]), attr);
}

int answer_of(int key)
{
    switch (std::tolower(key & 0xFF)) {
    case 'a': return CRIT_ABORT;
    case 'r': return CRIT_RETRY;
    case 'i': return CRIT_IGNORE;
    case 'f': return CRIT_FAIL;
    default: return -1;
    }
}

int ask_question(const CriticalError& error)
{
    static Cell saved[screen_cells_count];
    std::memcpy(saved, screen_buffer(), sizeof saved);
    int row, col;
    screen_cursor(&row, &col);
    const bool cursor_shown = screen_cursor_shown();

    const std::uint8_t attr = screen_cell(23, 0).attr;
    clear_rows(0, attr);
    put_text(0, error.message, attr);
    put_text(1, error.question, attr);
    screen_move_cursor(1, static_cast<int>(std::strlen(error.question)) + 1);
    screen_show_cursor(true);
    int answer;
    while ((answer = answer_of(read_key())) < 0) screen_bell();

    std::memcpy(screen_buffer(), saved, sizeof saved);
    screen_move_cursor(row, col);
    screen_show_cursor(cursor_shown);
    return answer == CRIT_ABORT ? CRIT_IGNORE : answer;
}

}  // namespace

void install_handlers()
{
    // A file grown past the size limit is a write that fails and is told,
    // not the end of the program.
    std::signal(SIGXFSZ, SIG_IGN);
    set_critical_error_flag(0);
    set_break_flag(0);
    set_critical_handler(ask_question);
}
