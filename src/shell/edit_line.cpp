// The gap line of an editor record: the two halves and the moves between them.
#include <cstdio>
#include <cstring>

#include "shell/edit_record.h"

namespace {

constexpr int last = edit_text_size - 1;   // the after-text's terminator

void terminate_before(EditRecord* r) { r->text[r->before] = '\0'; }

}  // namespace

void line_clear(EditRecord* r)
{
    r->before = 0;
    r->after = last;
    r->text[last] = '\0';
    terminate_before(r);
}

// The bytes end just before the terminator: DIR takes 196 to 198, so after is 196. initial must
// not point into the record's own text, which line_clear changes first.
void line_set(EditRecord* r, const char* initial)
{
    line_clear(r);
    int n = static_cast<int>(std::strlen(initial));
    if (n > edit_line_max) n = edit_line_max;
    r->after = last - n;
    std::memcpy(r->text + r->after, initial, static_cast<std::size_t>(n));
}

int after_length(const EditRecord* r) { return last - r->after; }
int line_length(const EditRecord* r) { return r->before + after_length(r); }

void line_join(const EditRecord* r, char* out, int size)
{
    std::snprintf(out, static_cast<std::size_t>(size), "%.*s%s", r->before, r->text, r->text + r->after);
}

int line_append(EditRecord* r, char ch)
{
    // The new character and its terminator must both fit below after; with 198 characters held,
    // before + 1 equals after and nothing is added.
    if (r->before + 1 >= r->after) return 0;
    r->text[r->before++] = ch;
    terminate_before(r);
    return 1;
}

int line_backspace(EditRecord* r)
{
    if (r->before == 0) return 0;
    --r->before;
    terminate_before(r);
    return 1;
}

int line_delete(EditRecord* r)
{
    if (r->after == last) return 0;
    // Only the start moves; the dropped character stays behind in the gap.
    ++r->after;
    return 1;
}

int line_left(EditRecord* r)
{
    if (r->before == 0) return 0;
    // The character is copied before terminate_before overwrites its old place. The length stays
    // the same, so even a full line needs no room check.
    r->text[--r->after] = r->text[--r->before];
    terminate_before(r);
    return 1;
}

int line_right(EditRecord* r)
{
    if (r->after == last) return 0;
    r->text[r->before++] = r->text[r->after++];
    terminate_before(r);
    return 1;
}

int line_home(EditRecord* r)
{
    int moved = 0;
    while (line_left(r)) ++moved;
    return moved;
}

int line_end(EditRecord* r)
{
    int moved = 0;
    while (line_right(r)) ++moved;
    return moved;
}
