// The engines' questions on the terminal: yes/no and passwords.
#pragma once

#include <string>

// Writes the question followed by " [y/n] " to stdout and reads one line
// from stdin: true only for an answer beginning with "y" or "Y". With
// assume_yes (--yes) the question is written with "y" and true is returned
// without reading. End of input counts as no.
bool ask_yes_no(const std::string& question, bool assume_yes);
// Writes the prompt and reads one line without echo (when stdin is a
// terminal); false at end of input. The line end is not kept.
bool read_secret(const std::string& prompt, std::string* out);
