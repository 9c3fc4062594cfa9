/*
 * Turns a scenario script into a Scenario, one line at a time. read_scenario splits a line into
 * its first word and the rest; env, setup, keys, run and at are handled from that text directly,
 * while the other words have their values read by a Line. A Line remembers a failed read, so
 * several values can be read in a row and checked once at the end. An expectation must pass
 * in_range before it is stored, and carries the check point in force at its line. Parsing stops at
 * the first fault, with what was stored before still in *out.
 */
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "scenario.h"

namespace {

struct Line {
    std::istringstream in;
    bool failed = false;

    explicit Line(const std::string& rest) : in(rest) {}

    // A failed read leaves the stream failed, so later reads on the same line fail too and the
    // flag stays set.
    int number() {
        long value = 0;
        if (!(in >> value)) failed = true;
        return static_cast<int>(value);
    }
    int hex() {
        std::string word;
        if (!(in >> word)) return failed = true, 0;
        char* end = nullptr;
        long value = std::strtol(word.c_str(), &end, 16);
        // Trailing characters and values beyond one byte are refused: "1F" gives 31, while "1G"
        // stops at the G and "100" gives 256.
        if (*end || value < 0 || value > 255) failed = true;
        return static_cast<int>(value);
    }
    // A "quoted" text with \" and \\ escapes.
    std::string quoted() {
        std::string text;
        in >> std::ws;
        if (in.get() != '"') return failed = true, text;
        for (int ch; (ch = in.get()) != EOF;) {
            if (ch == '"') return text;
            // The character after a backslash is taken as it stands, so \n gives a plain n; a
            // backslash at the very end leaves the text unclosed and fails.
            if (ch == '\\') ch = in.get();
            if (ch == EOF) break;
            text += static_cast<char>(ch);
        }
        failed = true;
        return text;
    }
    bool at_end() {
        in >> std::ws;
        // A failed stream also peeks as EOF, so this answer means something only together with the
        // failed flag.
        return in.peek() == EOF;
    }
};

bool in_range(const Expectation& e) {
    switch (e.kind) {
    case Expectation::whole_row: case Expectation::row_has: return e.r >= 0 && e.r < 25;
    case Expectation::text_at: case Expectation::one_cell: case Expectation::cursor_at:
        return e.r >= 0 && e.r < 25 && e.c >= 0 && e.c < 80;
    // The run must end inside the row: column 78 with 2 cells reaches column 79 and passes, with 3
    // cells it does not.
    case Expectation::attr_run: return e.r >= 0 && e.r < 25 && e.c >= 0 && e.n > 0 && e.c + e.n <= 80;
    default: return true;
    }
}

}  // namespace

bool read_scenario(const std::string& path, Scenario* out, std::string* error) {
    std::ifstream file(path);
    if (!file) return *error = path + ": cannot open", false;
    out->path = path;
    std::string at = "exit";
    std::string raw;
    for (int number = 1; std::getline(file, raw); ++number) {
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        std::size_t start = raw.find_first_not_of(" \t");
        if (start == std::string::npos || raw[start] == '#') continue;
        // Only a space ends the word, and just that one space is dropped, so further leading
        // spaces stay part of a keys or setup text.
        std::size_t space = raw.find(' ', start);
        std::string word = raw.substr(start, space == std::string::npos ? std::string::npos : space - start);
        std::string rest = space == std::string::npos ? "" : raw.substr(space + 1);
        auto fault = [&](const char* what) {
            *error = path + ":" + std::to_string(number) + ": " + what;
            return false;
        };
        if (word == "env") {
            // The first = splits the line: A=B=C sets A to "B=C". An empty value is accepted, an
            // empty name is not.
            std::size_t eq = rest.find('=');
            if (eq == std::string::npos || eq == 0) return fault("env wants NAME=VALUE");
            out->env.emplace_back(rest.substr(0, eq), rest.substr(eq + 1));
            continue;
        }
        if (word == "setup") { out->setup.push_back(rest); continue; }
        if (word == "keys") { out->keys += rest + "\n"; continue; }
        if (word == "run") {
            if (!out->run.empty()) return fault("a second run line");
            out->run = rest;
            continue;
        }
        if (word == "at") {
            // Holds for the expectations that follow until the next at line; those before the
            // first one belong to "exit".
            at = rest;
            if (at.empty() || at.find(' ') != std::string::npos) return fault("at wants one check point name");
            continue;
        }
        Line line(rest);
        Expectation e;
        e.line = number;
        e.at = at;
        if (word == "exit") out->exit_code = line.number();
        else if (word == "timeout") out->timeout_seconds = line.number();
        else if (word == "row") { e.kind = Expectation::whole_row; e.r = line.number(); e.text = line.quoted(); }
        else if (word == "text") { e.kind = Expectation::text_at; e.r = line.number(); e.c = line.number(); e.text = line.quoted(); }
        else if (word == "find") { e.kind = Expectation::row_has; e.r = line.number(); e.text = line.quoted(); }
        else if (word == "cell") {
            e.kind = Expectation::one_cell; e.r = line.number(); e.c = line.number();
            e.text = line.quoted(); e.value = line.hex();
            if (utf8_chars(e.text).size() != 1) return fault("cell wants one character");
        }
        else if (word == "attr") { e.kind = Expectation::attr_run; e.r = line.number(); e.c = line.number(); e.n = line.number(); e.value = line.hex(); }
        else if (word == "cursor" && rest == "off") { e.kind = Expectation::cursor_hidden; line.in.str(""); }
        else if (word == "cursor") { e.kind = Expectation::cursor_at; e.r = line.number(); e.c = line.number(); }
        else if (word == "mode") { e.kind = Expectation::video_mode; e.value = line.number(); }
        else if (word == "bells") { e.kind = Expectation::bell_count; e.value = line.number(); }
        else if (word == "stderr") { e.kind = Expectation::error_output; e.text = line.quoted(); }
        else return fault("unknown line");
        // Leftover text is a fault as well, so a row line with a number after its quoted text is
        // refused. "cursor off" empties its stream beforehand to pass this check.
        if (line.failed || !line.at_end()) return fault("cannot read the values of this line");
        if (!in_range(e)) return fault("outside the 80x25 screen");
        // The exit code and the time limit are already in *out and are not screen expectations.
        if (word != "exit" && word != "timeout") out->expectations.push_back(e);
    }
    if (out->run.empty()) return *error = path + ": no run line", false;
    return true;
}
