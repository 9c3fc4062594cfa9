// The editor record and the operations on its line that do not draw.
//
// The 200-byte text area holds the line as two halves with a gap at the
// cursor: the text before the cursor grows from the start of the area (and
// is kept terminated), the text after the cursor lies at the end of the
// area, its terminator in the last byte.
#pragma once

constexpr int edit_text_size = 200;
// The most a line can hold: the area less the two terminators.
constexpr int edit_line_max = edit_text_size - 2;

struct EditRecord {
    int kind = 0;       // prompt kind; 0 for the DOS command
    int start = 0;      // column of the editor's window where the line starts
    int column = 0;     // column of the cursor in the editor's window
    bool editing = false;  // holds an edit (the insertion point is set)
    int before = 0;     // length of the text before the cursor
    int after = edit_text_size - 1;  // start of the text after the cursor
    char text[edit_text_size] = {};
};

// Empty text before the cursor and `initial` (cut to edit_line_max) after it.
void line_set(EditRecord* r, const char* initial);
// Both halves empty.
void line_clear(EditRecord* r);
int line_length(const EditRecord* r);
int after_length(const EditRecord* r);
// The two halves joined into out (size bytes, always terminated).
void line_join(const EditRecord* r, char* out, int size);

// Each returns 1 when it changed the line, 0 when there was nothing to do
// (no text on that side, or no room for one more character).
int line_append(EditRecord* r, char ch);     // to the text before the cursor
int line_backspace(EditRecord* r);           // drops the last character before the cursor
int line_delete(EditRecord* r);              // drops the first character after it
int line_left(EditRecord* r);                // the cursor one character left
int line_right(EditRecord* r);               // one character right
// The whole line after (home) or before (end) the cursor; both return how
// many characters the cursor moved.
int line_home(EditRecord* r);
int line_end(EditRecord* r);
