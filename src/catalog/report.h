// The numbered failures of the storage layers (the catalogs and the rules).
//
// Storage knows its failures by number; their texts and severities belong to
// the program's message table. The program installs a reporter at start-up
// that shows each one (a fatal one ends the run there); a tool installs its
// own. Without a reporter a message is only remembered.
#pragma once

#include <initializer_list>

// One value filled into a message text.
class MessageArg {
public:
    MessageArg(const char* text) : text_(text ? text : ""), is_text_(true) {}
    MessageArg(char c) : number_(static_cast<unsigned char>(c)), is_char_(true) {}
    MessageArg(int n) : number_(n) {}
    MessageArg(long n) : number_(n) {}
    MessageArg(unsigned n) : number_(n) {}
    MessageArg(long long n) : number_(n) {}

    const char* text() const { return text_; }
    long long number() const { return number_; }
    bool is_text() const { return is_text_; }
    bool is_char() const { return is_char_; }

private:
    const char* text_ = "";
    long long number_ = 0;
    bool is_text_ = false;
    bool is_char_ = false;
};

// Severities: 1 and 2 only tell; 4 is fatal. Severity 0 asks for the
// message's own severity from the table.
constexpr int severity_own = 0;
constexpr int severity_notice = 1;
constexpr int severity_warning = 2;
constexpr int severity_fatal = 4;

// Base of the numbers under which check_isam passes on a kit error it has no
// message for: 2000 + the kit's error number, "Unexpected internal error. ".
constexpr int unexpected_error_base = 2000;

using StorageReporter = void (*)(int severity, int number, const MessageArg* args, int count);

// nullptr: messages are only remembered.
void install_storage_reporter(StorageReporter reporter);

// Remembers the number (last_storage_message) and hands the message to the
// installed reporter.
void storage_message(int severity, int number, std::initializer_list<MessageArg> args = {});

// The number of the last message the storage layers reported (0 before any).
int last_storage_message();
