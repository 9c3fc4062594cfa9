#include "platform/video/term_backend.h"

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <curses.h>
#include <term.h>

#include "platform/video/cp437.h"
#include "platform/video/screen.h"
#include "platform/video/term_guard.h"
#include "platform/video/term_look.h"

namespace {

SCREEN* term_screen = nullptr;
std::FILE* own_tty = nullptr;
int in_fd = -1;
int out_fd = -1;
bool linux_keys = false;
bool utf8 = false;
int palette = 0;   // term_palette: 16, 8, or 0 for monochrome

// What the terminal shows, so that only changed cells are sent.
Cell shown[screen_cells_count];
bool all_stale = true;
int shown_mode = -1;
int shown_cursor = -1;   // curs_set state sent last
long bells_sent = 0;
int notice_lines = 0;    // size the small-terminal notice was drawn for; 0 none
int notice_cols = 0;

// A resize is noted in the flag and by a byte in the pipe, so that a key wait
// that began just after the signal still wakes up (term_resize_fd).
volatile std::sig_atomic_t resized = 0;
int resize_pipe[2] = {-1, -1};
struct sigaction previous_winch;

void on_winch(int) {
    resized = 1;
    if (resize_pipe[1] >= 0) {
        int saved = errno;
        ssize_t ignored = write(resize_pipe[1], "", 1);
        (void)ignored;
        errno = saved;
    }
}

// Takes the noted resizes; true when there was one.
bool take_resize() {
    bool any = resized != 0;
    resized = 0;
    char bytes[64];
    while (resize_pipe[0] >= 0 && read(resize_pipe[0], bytes, sizeof bytes) > 0) any = true;
    return any;
}

void close_resize_pipe() {
    for (int& fd : resize_pipe) {
        if (fd >= 0) close(fd);
        fd = -1;
    }
}

// Every combination of the palette gets its pair; pair 0 is grey on black
// already.
void set_up_colours() {
    for (short fg = 0; fg < palette; ++fg)
        for (short bg = 0; bg < 8; ++bg)
            if (short pair = term_pair(fg, bg, palette)) init_pair(pair, fg, bg);
}

void append_cap(char* out, std::size_t size, const char* name) {
    char* cap = tigetstr(name);
    if (cap && cap != reinterpret_cast<char*>(-1) &&
        std::strlen(out) + std::strlen(cap) < size)
        std::strcat(out, cap);
}

// In colour, cells are drawn protected, which curses never clears with the
// terminal's erase operations: a terminal that claims to erase with the
// background colour may not (xterm-256color inside tmux or screen), and would
// leave black where the screen is blue, so coloured blanks are written out as
// characters. The common terminals have no protected mode to show.
attr_t curses_renditions(unsigned renditions) {
    attr_t a = palette ? A_PROTECT : A_NORMAL;
    if (renditions & look_bold) a |= A_BOLD;
    if (renditions & look_blink) a |= A_BLINK;
    if (renditions & look_reverse) a |= A_REVERSE;
    if (renditions & look_underline) a |= A_UNDERLINE;
    return a;
}

void draw_cell(int row, int col, Cell cell, bool mono) {
    TermLook look = term_look(cell.attr, mono, palette);
    short pair = look.fg >= 0 ? term_pair(look.fg, look.bg, palette) : 0;
    attr_t a = curses_renditions(look.renditions);
    std::uint8_t ch = look.hidden ? ' ' : cell.ch;
    if (utf8) {
        wchar_t text[2] = {static_cast<wchar_t>(cp437_to_unicode(ch)), 0};
        cchar_t glyph;
        setcchar(&glyph, text, a, pair, nullptr);
        mvadd_wch(row, col, &glyph);
        return;
    }
    chtype glyph = static_cast<unsigned char>(cp437_to_ascii(ch));
    if (char shape = cp437_acs_shape(ch)) glyph = NCURSES_ACS(shape);
    mvaddch(row, col, glyph | a | COLOR_PAIR(pair));
}

// The Linux console's terminfo entry has no keypad_xmit, but the
// console knows the application keypad (DECKPAM / DECKPNM): without it grey
// plus and minus would give plain '+' and '-'.
// Written straight to the terminal: it is sent while curses has nothing queued.
void linux_keypad(bool application) {
    if (!linux_keys) return;
    ssize_t ignored = write(out_fd, application ? "\033=" : "\033>", 2);
    (void)ignored;
}

// A resize repaints everything: the terminal may have moved, cut or reflowed
// what it showed.
void follow_resize() {
    winsize size{};
    if (ioctl(out_fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
        resize_term(size.ws_row, size.ws_col);
    clearok(curscr, TRUE);
    term_invalidate();
}

// A terminal smaller than the screen gets one line, with its size, until it
// is resized; the cursor is hidden meanwhile.
bool show_notice_if_small() {
    if (LINES >= screen_rows && COLS >= screen_cols) {
        if (notice_lines != 0) {
            notice_lines = notice_cols = 0;
            erase();
            term_invalidate();
        }
        return false;
    }
    if (notice_lines != LINES || notice_cols != COLS) {
        char text[80];
        std::snprintf(text, sizeof text, "Screen too small: %dx%d needed, %dx%d here",
                      screen_cols, screen_rows, COLS, LINES);
        erase();
        mvaddnstr(0, 0, text, COLS);
        notice_lines = LINES;
        notice_cols = COLS;
    }
    leaveok(stdscr, TRUE);
    if (shown_cursor != 0) {
        curs_set(0);
        shown_cursor = 0;
    }
    refresh();
    return true;
}

void place_cursor() {
    int row = 0;
    int col = 0;
    screen_cursor(&row, &col);
    int want = screen_cursor_shown() && row >= 0 && row < screen_rows && col >= 0 &&
                       col < screen_cols ? 1 : 0;
    if (want) move(row, col);
    leaveok(stdscr, want ? FALSE : TRUE);   // a hidden cursor is not moved about
    if (want != shown_cursor) {
        curs_set(want);
        shown_cursor = want;
    }
}

}  // namespace

int term_start_on(const char* term, std::FILE* out, std::FILE* in, bool mono) {
    if (term_screen) return 0;
    if (!term && (!std::getenv("TERM") || !*std::getenv("TERM"))) {
        std::fprintf(stderr, "ovx: TERM is not set\n");
        return 1;
    }
    std::setlocale(LC_CTYPE, "");
    utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    in_fd = fileno(in);
    out_fd = fileno(out);
    termios modes{};
    bool have_modes = tcgetattr(in_fd, &modes) == 0;

    resized = 0;
    if (pipe2(resize_pipe, O_CLOEXEC | O_NONBLOCK) != 0) resize_pipe[0] = resize_pipe[1] = -1;
    struct sigaction action {};
    action.sa_handler = on_winch;
    sigemptyset(&action.sa_mask);
    sigaction(SIGWINCH, &action, &previous_winch);

    // On a terminal its own size counts, not LINES and COLUMNS left in the
    // environment by a shell from before a resize.
    use_tioctl(isatty(out_fd) ? TRUE : FALSE);
    term_screen = newterm(term, out, in);
    if (!term_screen) {
        sigaction(SIGWINCH, &previous_winch, nullptr);
        close_resize_pipe();
        std::fprintf(stderr, "ovx: cannot drive terminal type %s\n",
                     term ? term : std::getenv("TERM"));
        return 1;
    }
    set_term(term_screen);
    raw();
    noecho();
    nonl();
    typeahead(-1);
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);   // application keypad: grey + and - send their own keys
    const char* name = termname();
    linux_keys = name && std::strncmp(name, "linux", 5) == 0;
    linux_keypad(true);
    palette = 0;
    if (!mono && has_colors() && start_color() == OK) palette = term_palette(COLORS, COLOR_PAIRS);
    if (palette) set_up_colours();
    set_video_mode(palette ? 3 : 7);

    char restore[256] = "";
    for (const char* cap : {"rmkx", "sgr0", "cnorm", "rmcup"}) append_cap(restore, sizeof restore, cap);
    if (linux_keys && std::strlen(restore) + 2 < sizeof restore) std::strcat(restore, "\033>");
    term_guard_install(out_fd, in_fd, have_modes ? &modes : nullptr, restore);

    term_invalidate();
    shown_cursor = -1;
    notice_lines = notice_cols = 0;
    bells_sent = screen_bell_count();
    return 0;
}

int term_start(bool mono) {
    if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) return term_start_on(nullptr, stdout, stdin, mono);
    own_tty = std::fopen("/dev/tty", "r+");
    if (!own_tty) {
        std::fprintf(stderr, "ovx: no terminal to draw on\n");
        return 1;
    }
    int rc = term_start_on(nullptr, own_tty, own_tty, mono);
    if (rc != 0) {
        std::fclose(own_tty);
        own_tty = nullptr;
    }
    return rc;
}

void term_invalidate() {
    all_stale = true;
    if (term_screen) clearok(curscr, TRUE);
}

void term_refresh() {
    if (!term_screen) return;
    if (take_resize()) follow_resize();
    if (show_notice_if_small()) return;
    if (video_mode() != shown_mode) {
        shown_mode = video_mode();
        all_stale = true;
    }
    bool mono = video_mode_is_mono();
    const Cell* cells = screen_buffer();
    for (int i = 0; i < screen_cells_count; ++i) {
        if (!all_stale && cells[i] == shown[i]) continue;
        shown[i] = cells[i];
        draw_cell(i / screen_cols, i % screen_cols, cells[i], mono);
    }
    all_stale = false;
    place_cursor();
    if (screen_bell_count() != bells_sent) {
        bells_sent = screen_bell_count();
        beep();
    }
    refresh();
}

void term_suspend() {
    if (!term_screen) return;
    def_prog_mode();
    endwin();
    linux_keypad(false);
}

void term_resume() {
    if (!term_screen) return;
    reset_prog_mode();
    linux_keypad(true);
    clearok(curscr, TRUE);
    shown_cursor = -1;
    term_invalidate();
    term_refresh();
}

void term_stop() {
    if (!term_screen) return;
    curs_set(1);
    endwin();
    linux_keypad(false);
    delscreen(term_screen);
    term_screen = nullptr;
    term_guard_remove();
    sigaction(SIGWINCH, &previous_winch, nullptr);
    close_resize_pipe();
    if (own_tty) {
        std::fclose(own_tty);
        own_tty = nullptr;
    }
}

int term_input_fd() { return term_screen ? in_fd : -1; }
int term_resize_fd() { return term_screen ? resize_pipe[0] : -1; }
bool term_linux_keys() { return linux_keys; }
bool term_utf8() { return utf8; }
