// The one-line editor behind every prompt of the program and the DOS command.
//
// A prompt is opened by making an editor record the active editor, setting
// its prompt kind, writing the prompt text into the status window and
// calling edit_start. The main loop then offers every key to edit_key, the
// keys it does not take to the completion of the prompt's kind (on Enter),
// and the rest to its key table, so the browser keeps working under
// an open status-window prompt.
//
// An editor record holds one line as two halves: the text before the cursor
// and the text after it. While it holds no edit (nothing typed or kept yet)
// the first printable key empties the line before it is typed.
#pragma once

struct EditRecord;
struct Window;

// Prompt kinds: what a prompt is for, and so what its completion does.
constexpr int prompt_dos_command = 0;      // "COMMAND>": the main loop runs it
constexpr int prompt_copy = 1;             // "  Copy ..."
constexpr int prompt_new_drive = 3;        // "  Select drive and path "
constexpr int prompt_move = 4;             // "  Move ..."
constexpr int prompt_read_tags = 6;        // "  Tag files from tag list "
constexpr int prompt_write_tags = 7;       // "  Save tag list in "
constexpr int prompt_stability = 11;       // rules editor values: its own
constexpr int prompt_copy_interval = 12;
constexpr int prompt_default_rule = 13;
constexpr int prompt_date_range = 31;      // " DATE RANGE: "
constexpr int prompt_starname = 32;        // "  STARNAME "
constexpr int prompt_retrieve = 47;        // " Retrieve ..."

// The shared record of the status-window prompts and the DOS command's own.
EditRecord* status_editor();
EditRecord* command_editor();

// The editor in progress, or null. Opening a prompt replaces it, abandoning
// any other prompt without its completion; end_editor leaves none active.
EditRecord* active_editor();
void set_active_editor(EditRecord* record);
void end_editor();

int prompt_kind(const EditRecord* record);
void set_prompt_kind(EditRecord* record, int kind);

// Column of the record's cursor in its window (the main loop puts the
// hardware cursor there), whether it holds an edit, and its two halves.
int editor_column(const EditRecord* record);
bool editor_holds_edit(const EditRecord* record);
const char* editor_before(const EditRecord* record);
const char* editor_after(const EditRecord* record);

// Begins editing at the window's cursor with `initial` after the cursor,
// written highlighted (cut to what could be typed there). Reads the next key and pushes it back: a printable
// key or Esc lets the first character typed replace the offered text (Esc
// abandons the prompt); any other key keeps it for editing.
void edit_start(EditRecord* record, const char* initial, Window* w);
// A prompt on the status line: the status editor active with prompt kind
// `kind`, the line cleared and `text` written, `initial` offered after it.
void open_status_prompt(int kind, const char* text, const char* initial);

// The editor's handling of one key; 1 when it took the key. Its window is
// the command window while that is shown, else the status window. A line
// holds fewer than 79 - s characters, s being the column of the window
// where it starts; a character more is refused with message 904 "Command
// too long". A line longer than the row leaves shows its end.
int edit_key(EditRecord* record, int key);
