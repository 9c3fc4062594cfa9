// The yes/no question of the status line: the question, "? [y/" (or
// "! [y/"), the default answer "n" highlighted, "] ", and the next key.
#pragma once

struct Window;

// Writes "n" in the default-answer attribute and "] " at the window's cursor,
// puts the hardware cursor after them and reads one key. Returns 1 when the
// key is "y" or "Y", else 0 (Esc and Enter included). For callers that write
// the question and its "[y/" themselves.
int yes_no_answer(Window* w);

// Writes the question, then mark ('?' or '!') and " [y/", at the window's
// cursor, and reads the answer as yes_no_answer does.
int ask_yes_no(Window* w, const char* question, char mark = '?');
