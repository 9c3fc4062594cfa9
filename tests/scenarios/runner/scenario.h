// Screen scenarios: a program run headless under a key script, its screen
// checked at named points. The file format is in tests/scenarios/README.md.
#pragma once

#include <map>
#include <string>
#include <vector>

struct Expectation {
    enum Kind { whole_row, text_at, row_has, one_cell, attr_run, cursor_at, cursor_hidden, video_mode, bell_count, error_output } kind = whole_row;
    int line = 0;           // in the scenario file
    std::string at;         // check point
    int r = 0, c = 0, n = 0;
    int value = 0;          // attribute, mode or bell count
    std::string text;
};

struct Scenario {
    std::string path;
    std::vector<std::pair<std::string, std::string>> env;
    std::vector<std::string> setup;
    std::string run;
    std::string keys;
    int exit_code = 0;
    int timeout_seconds = 30;
    std::vector<Expectation> expectations;
};

// Reads a scenario file; false with a message (file:line: ...) on a fault.
bool read_scenario(const std::string& path, Scenario* out, std::string* error);

// One dumped screen: 25 rows of 80 cells (each the UTF-8 of its character)
// and their attributes.
struct DumpedScreen {
    std::vector<std::vector<std::string>> cells;
    std::vector<std::vector<int>> attrs;
    int cursor_row = 0, cursor_col = 0;
    bool cursor_on = false;
    int mode = 0;
    long bells = 0;
    std::string row_text(int r) const;
};

// Reads the dump file; the last screen of each check point name wins.
bool read_dump(const std::string& path, std::map<std::string, DumpedScreen>* out, std::string* error);

// Splits UTF-8 text into characters.
std::vector<std::string> utf8_chars(const std::string& text);
