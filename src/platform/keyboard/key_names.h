// Names of key codes, as key scripts write them and the demo echoes them:
// F1..F12, Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del, each with
// an optional Shift-, Ctrl- or Alt- prefix; Tab, Shift-Tab, Enter, Esc,
// Backspace, Space; Grey+, Grey-, Shift-Grey+, Shift-Grey-; Alt-A..Alt-Z and
// Alt-0..Alt-9 (either case); Ctrl-A..Ctrl-Z (codes 1 to 26).
#pragma once

// The code of a name (case ignored), 0 when it names no key.
int key_by_name(const char* name);
// Writes the name of a code ("F1", "Alt-Q", "a", "Ctrl-F", "code -200" ...)
// into out; returns out.
char* key_name(int code, char* out, int size);
