#include "shell/list_window.h"

#include <memory>
#include <vector>

#include "platform/keyboard/keys.h"
#include "platform/wfc/wfc.h"
#include "shell/far_heap.h"

namespace {

// A state goes with its line buffer, which was never released when the view
// stays up to the end of the run.
struct StateRelease {
    void operator()(ListState* s) const
    {
        far_free(s->line_buf);
        delete s;
    }
};

// Every list state made; they live for the run.
std::vector<std::unique_ptr<ListState, StateRelease>> states;

// A refusing line never ends a cursor search on its own; this bounds every
// search, so that a list whose lines all refuse the cursor cannot hang.
// Callers never present two refusing lines side by side, so a search takes
// one or two steps; the bound is only the guard.
constexpr int search_limit = 0x8000 + 2;

int rows_of(Window* w) { return wn_text_rows(w); }

void busy(ListState* s, int flag)
{
    if (s->busy_hook)
        s->busy_hook(flag);
}

const char* fetch(ListState* s, int index)
{
    if (index < 0 || index >= list_length_unknown)
        return nullptr;
    return s->get_line(index, s->line_buf);
}

bool show_at(ListState* s, Window* w)
{
    return s->show_cursor && s->show_cursor(s->cur - s->top, s->line_buf, w) != 0;
}

void hide_at(ListState* s, Window* w)
{
    if (s->hide_cursor)
        s->hide_cursor(s->cur - s->top, s->line_buf, w);
}

// Fetches the cursor line and offers it the cursor: true when the search
// stops here (accepted, or line 0).
bool settle(ListState* s, Window* w)
{
    const bool fetched = fetch(s, s->cur) != nullptr;
    return (fetched && show_at(s, w)) || s->cur == 0;
}

void count_to_end(ListState* s, Window* w)
{
    const int r = rows_of(w);
    if (s->last == list_length_unknown) {
        cl_wn(w);
        busy(s, 1);
        int last = -1;
        if (s->count_lines) {
            last = s->count_lines(s->top);
            if (last >= list_length_unknown) last = list_length_unknown - 1;
        } else {
            for (int n = s->top; break_flag() == 0 && fetch(s, n) != nullptr; ++n)
                last = n;
        }
        s->last = last < 0 ? 0 : last;
    }
    s->cur = s->last;
    s->top = s->last - r + 1 < 0 ? 0 : s->last - r + 1;
    if (break_flag() != 0) {
        s->last = list_length_unknown;
        set_break_flag(0);
    }
    list_redraw(w);
}

// A fetch for a scroll was broken off by the user: the cursor goes back to
// the line it was on and the length stays as it was.
void broken_off(ListState* s, Window* w, int cur)
{
    set_break_flag(0);
    s->cur = cur;
    if (s->cur < s->top || s->cur > s->top + rows_of(w) - 1) {
        s->top = s->cur;
        list_redraw(w);
    } else if (fetch(s, s->cur)) {
        show_at(s, w);
    }
}

void move_down(ListState* s, Window* w)
{
    const int r = rows_of(w);
    const int from = s->cur;
    hide_at(s, w);
    for (int tries = 0; tries < search_limit; ++tries) {
        if (++s->cur > s->last) {
            s->cur = s->last;
            s->top = s->last - r + 1;
            list_redraw(w);
            break;
        }
        if (s->cur > s->top + r - 1) {
            busy(s, 1);
            const char* text = fetch(s, s->cur);
            if (text == nullptr && break_flag() != 0) {
                broken_off(s, w, from);
                break;
            }
            mv_rws(1, MV_UP, w);
            ++s->top;
            if (text) {
                v_plst(r - 1, 0, text, w);
            } else {
                --s->cur;
                s->last = s->cur < 0 ? 0 : s->cur;
                bell();
            }
        }
        if (settle(s, w))
            break;
    }
    busy(s, 0);
}

void move_up(ListState* s, Window* w)
{
    const int from = s->cur;
    hide_at(s, w);
    for (int tries = 0; tries < search_limit; ++tries) {
        if (--s->cur < 0) {
            s->cur = 0;
            s->top = 0;
            bell();
        }
        if (s->cur < s->top) {
            busy(s, 1);
            const char* text = fetch(s, s->cur);
            if (text == nullptr && break_flag() != 0) {
                broken_off(s, w, from);
                break;
            }
            mv_rws(1, MV_DOWN, w);
            if (text)
                v_plst(0, 0, text, w);
            --s->top;
        }
        if (settle(s, w))
            break;
    }
    busy(s, 0);
}

}  // namespace

ListState* list_state(Window* w)
{
    return static_cast<ListState*>(w->user);
}

ListState* list_setup(Window* w, void (*busy_hook)(int), const char* (*get_line)(int, char*),
                      void (*plus_action)(int, int, char*), void (*minus_action)(int, int, char*),
                      int (*show_cursor)(int, char*, Window*), void (*hide_cursor)(int, char*, Window*),
                      int buffer_size)
{
    ListState* s = list_state(w);
    if (s == nullptr) {
        states.emplace_back(new ListState);
        s = states.back().get();
        w->user = s;
    }
    if (s->line_buf == nullptr) {
        s->buffer_size = buffer_size < 1 ? 1 : buffer_size;
        s->line_buf = static_cast<char*>(far_alloc(static_cast<std::size_t>(s->buffer_size)));
    }
    s->line_buf[0] = '\0';
    s->busy_hook = busy_hook;
    s->get_line = get_line;
    s->plus_action = plus_action;
    s->minus_action = minus_action;
    s->show_cursor = show_cursor;
    s->hide_cursor = hide_cursor;
    s->count_lines = nullptr;
    s->top = 0;
    s->user_word = 0;
    s->cur = 0;
    s->last = list_length_unknown;
    return s;
}

void list_set_counter(Window* w, int (*count_lines)(int from))
{
    if (ListState* s = list_state(w))
        s->count_lines = count_lines;
}

void list_release_buffer(Window* w)
{
    if (ListState* s = list_state(w)) {
        far_free(s->line_buf);
        s->line_buf = nullptr;
        s->buffer_size = 0;
    }
}

void list_redraw(Window* w)
{
    ListState* s = list_state(w);
    const int r = rows_of(w);
    busy(s, 1);
    cl_wn(w);
    if (s->top > s->last)
        s->top = s->last - r + 1;
    if (s->top < 0)
        s->top = 0;
    for (int i = 0; i < r && s->top + i <= s->last; ++i) {
        const int n = s->top + i;
        const char* text = fetch(s, n);
        if (break_flag() != 0) {
            if (text)
                v_plst(i, 0, text, w);
            break;  // the flag is left for the caller
        }
        if (text == nullptr) {
            s->last = n - 1 < 0 ? 0 : n - 1;
            break;
        }
        v_plst(i, 0, text, w);
    }
    if (s->cur >= s->top + r)
        s->cur = s->top + r - 1;
    if (s->cur > s->last)
        s->cur = s->last;
    if (s->cur < s->top)
        s->cur = s->top;
    for (int tries = 0; tries < search_limit; ++tries) {
        if (fetch(s, s->cur) == nullptr)
            break;
        if (show_at(s, w) || s->cur == 0)
            break;
        if (--s->cur < s->top)
            s->cur += 2;  // the line below the one first tried
    }
    busy(s, 0);
    csr_hide();
}

void list_key(int key, Window* w)
{
    ListState* s = list_state(w);
    switch (key) {
    case ' ':
    case '+':
    case '/':
    case K_GREY_PLUS:
    case K_SHIFT_GREY_PLUS:
        if (s->plus_action)
            s->plus_action(key, s->cur, s->line_buf);
        else
            bell();
        return;
    case '-':
    case '\\':
    case K_GREY_MINUS:
    case K_SHIFT_GREY_MINUS:
        if (s->minus_action)
            s->minus_action(key, s->cur, s->line_buf);
        else
            bell();
        return;
    case K_PGDN:
        s->cur += rows_of(w);
        s->top += rows_of(w);
        list_redraw(w);
        return;
    case K_PGUP:
        s->cur -= rows_of(w);
        s->top -= rows_of(w);
        list_redraw(w);
        return;
    case K_HOME:
        s->cur = 0;
        s->top = 0;
        list_redraw(w);
        return;
    case K_END:
        count_to_end(s, w);
        return;
    case K_DOWN:
        move_down(s, w);
        return;
    case K_UP:
        move_up(s, w);
        return;
    default:
        bell();
        return;
    }
}
