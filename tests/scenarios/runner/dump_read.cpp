/*
 * Turns a text dump into DumpedScreen records keyed by check point name. An "@ " line starts a
 * fresh screen, the lines after it fill that one working record, and a "." line copies it into the
 * map once 25 character rows and 25 attribute rows have been counted. A line of no known form ends
 * the read with false and a message that quotes it. Splitting rows by UTF-8 character lets them be
 * stored and measured in cells instead of bytes.
 */
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "scenario.h"

std::vector<std::string> utf8_chars(const std::string& text) {
    std::vector<std::string> chars;
    for (std::size_t i = 0; i < text.size();) {
        auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte alone gives the length: 0xE2 means three bytes. A stray continuation byte
        // such as 0x94 counts as one character, and substr cuts a sequence short at the end of the
        // text.
        std::size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        chars.push_back(text.substr(i, n));
        i += n;
    }
    return chars;
}

std::string DumpedScreen::row_text(int r) const {
    std::string text;
    for (const std::string& ch : cells[static_cast<std::size_t>(r)]) text += ch;
    return text;
}

bool read_dump(const std::string& path, std::map<std::string, DumpedScreen>* out, std::string* error) {
    std::ifstream file(path);
    if (!file) return *error = "the program wrote no screen (" + path + ")", false;
    std::string line;
    std::string name;
    DumpedScreen screen;
    int rows = 0;
    int attr_rows = 0;
    auto bad = [&](const std::string& what) {
        *error = path + ": " + what + ": " + line;
        return false;
    };
    while (std::getline(file, line)) {
        if (line.rfind("@ ", 0) == 0) {
            name = line.substr(2);
            screen = DumpedScreen();
            screen.cells.assign(25, {});
            screen.attrs.assign(25, {});
            rows = attr_rows = 0;
        } else if (line == ".") {
            // Screens are stored only here, so a last one without its closing "." never reaches
            // the map.
            if (rows != 25 || attr_rows != 25) return bad("a screen cut short");
            (*out)[name] = screen;
        } else if (line.rfind("cursor ", 0) == 0) {
            char state[8] = "";
            if (std::sscanf(line.c_str(), "cursor %d %d %7s", &screen.cursor_row, &screen.cursor_col, state) != 3)
                return bad("unreadable cursor");
            screen.cursor_on = std::string(state) == "on";
        } else if (line.rfind("mode ", 0) == 0) {
            screen.mode = std::atoi(line.c_str() + 5);
        } else if (line.rfind("bells ", 0) == 0) {
            screen.bells = std::atol(line.c_str() + 6);
        } else if (line.size() > 3 && (line[2] == '|' || line[2] == ':')) {
            int r = std::atoi(line.substr(0, 2).c_str());
            if (r < 0 || r >= 25) return bad("row out of range");
            auto row = static_cast<std::size_t>(r);
            if (line[2] == '|') {
                screen.cells[row] = utf8_chars(line.substr(3));
                if (screen.cells[row].size() != 80) return bad("a row not 80 cells wide");
                ++rows;
            } else {
                if (line.size() != 3 + 160) return bad("an attribute row not 80 cells wide");
                // Two hex digits per cell: column 2 is read from offset 7.
                for (std::size_t c = 0; c < 80; ++c)
                    screen.attrs[row].push_back(static_cast<int>(std::strtol(line.substr(3 + 2 * c, 2).c_str(), nullptr, 16)));
                ++attr_rows;
            }
        } else {
            return bad("unknown line");
        }
    }
    return true;
}
