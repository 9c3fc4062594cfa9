// Numbered messages: one line on row 24, over the menu bar, until the next key.
//
// Every error and notice of the program is a numbered message shown in the
// message window (row 24, 80 columns, logical attribute 6, save-under). At most
// one message is on the screen: while one is shown, further messages are
// dropped. A fatal report waits for a key and ends the program through the
// shut-down function that the program installed (shell/program_end.h).
#pragma once

#include <initializer_list>

#include "catalog/report.h"  // MessageArg

// Severities of report (catalog/report.h): 1 and 2 only show the message; 4
// is fatal.

// The composed line "   %d: %s " plus the second text is cut to this length.
constexpr int message_line_max = 119;
// "[ ESC to clear ]" is written at this column when the line ends before
// clear_hint_limit.
constexpr int clear_hint_column = 61;
constexpr int clear_hint_limit = 60;

// Shows one message: sets the message window, rings the bell, writes
// "   <number>: <text> " and the second text, then "[ ESC to clear ]" when the
// line leaves room. Does nothing while a message is shown.
void show_message(int number, const char* text, const char* second = nullptr);

// show_message; with severity 4 then waits for any key (read_key) and ends the
// program through the installed shut-down without a message (exit code 0).
void report(int severity, int number, const char* text, const char* second = nullptr);

// Where messages go in a program without a screen (the tools). With a handler
// installed, show_message and report hand it the severity, the number and the
// composed line instead of drawing; a handler should not return from a fatal
// message, and when it does the program ends through the installed shut-down.
// nullptr puts the message window back.
using MessageHandler = void (*)(int severity, int number, const char* line);
void install_message_handler(MessageHandler handler);

// Whether the message window is on the screen.
bool message_shown();

// Takes the message window off the screen. Returns true when one was shown:
// the main loop calls it at every key, and an Esc that clears a message does
// nothing else.
bool clear_message();

// The line that show_message composes: "   <number>: <text> " and the second
// text, cut to message_line_max characters. Returns the length written.
int compose_message(char* out, int size, int number, const char* text, const char* second);

// ---- The numbered vocabulary ----
//
// Every number the program shows, with its texts and severity, is one entry of
// the table in message_table.cpp. A text of an entry is either fixed or holds
// conversions that the caller's values fill in: %s a text the caller adds (a
// file name, a path, a typed value), %c a character (a drive letter), %d, %i and
// %u numbers, with an optional width (%8u).

struct NumberedMessage {
    int number;
    const char* text;    // first text, possibly with conversions
    const char* second;  // second text, possibly with conversions; nullptr when none
    int severity;        // severity_notice, or severity_fatal
};


// The table entry of a number; numbers above unexpected_error_base find the
// entry of unexpected_error_base. nullptr for a number the program never shows.
const NumberedMessage* find_message(int number);

// Fills the conversions of a message text from args, in order, into out
// (always terminated, never written past size). A conversion without a value
// left gives nothing; a value of the wrong kind is shown as what it holds.
// Returns the length written.
int fill_message_text(char* out, int size, const char* format, std::initializer_list<MessageArg> args,
                      int* used = nullptr);
// The same from count values at args.
int fill_message_text(char* out, int size, const char* format, const MessageArg* args, int count,
                      int* used = nullptr);

// The texts of message `number` from the table, filled from args: the first
// text's conversions take the first values, the second text's the rest. Each
// buffer holds message_line_max + 1 bytes. Returns whether the message has a
// second text; an unknown number gives two empty texts.
bool fill_numbered_texts(int number, std::initializer_list<MessageArg> args, char* first, char* second);
bool fill_numbered_texts(int number, const MessageArg* args, int count, char* first, char* second);

// Reports message `number` from the table with its own severity, filling its
// texts from args (first the first text's conversions, then the second's).
void post_message(int number, std::initializer_list<MessageArg> args = {});
// The same at a severity the caller chooses (810 is fatal at start-up but only
// shown inside a drive selection).
void post_message_at(int severity, int number, std::initializer_list<MessageArg> args = {});

// Makes the storage layers' messages (catalog/report.h) numbered messages of
// this window: the program calls it at start-up, and so do the tools that want
// the same texts.
void forward_storage_messages();
