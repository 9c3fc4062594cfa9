// The drive description's grammar.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "drive_fixture/drive_fixture.h"
#include "platform/dos/dos_time.h"

namespace {

// Splits a line into blank-separated words; double quotes group, with \n, \t,
// \" and \\ inside them. False for an unterminated quote.
bool split_words(const std::string& line, std::vector<std::string>* words) {
    // in_word is kept apart from the word's text so that "" gives an empty word, while a run of
    // blanks gives none.
    std::string word;
    bool in_word = false, quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (quoted) {
            if (c == '"') {
                quoted = false;
            } else if (c == '\\' && i + 1 < line.size()) {
                // An escaped character other than n and t stands for itself, which covers \" and
                // \\. A backslash that ends the line is kept as text, and the line then fails as
                // unterminated.
                char e = line[++i];
                word += e == 'n' ? '\n' : e == 't' ? '\t' : e;
            } else {
                word += c;
            }
        } else if (c == '"') {
            // A quote may open in the middle of a word: text="two words" is the single word
            // text=two words.
            quoted = in_word = true;
        } else if (c == '#') {
            // A # outside quotes starts a comment even right after other characters, so a#b gives
            // the word a.
            break;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            // The carriage return counts as a blank, so lines ending in CR LF split like the
            // others.
            if (in_word) words->push_back(word);
            word.clear();
            in_word = false;
        } else {
            word += c;
            in_word = true;
        }
    }
    if (quoted) return false;
    if (in_word) words->push_back(word);
    return true;
}

// Reads a decimal number with an optional K, M or G: 4K gives 4 * 1024 = 4096. On failure *out is
// left alone.
bool parse_size(const std::string& v, uint64_t* out) {
    char* end = nullptr;
    unsigned long long n = std::strtoull(v.c_str(), &end, 10);
    // strtoull accepts a minus sign and wraps the value, so the sign is refused here.
    if (end == v.c_str() || v[0] == '-') return false;
    std::string unit = end;
    uint64_t scale = unit.empty() ? 1 : unit == "K" ? 1ull << 10 : unit == "M" ? 1ull << 20 : unit == "G" ? 1ull << 30 : 0;
    // Scale 0 stands for an unknown unit. Dividing the limit first finds an overflow without
    // causing one.
    if (scale == 0 || n > UINT64_MAX / scale) return false;
    *out = n * scale;
    return true;
}

bool parse_date(const std::string& v, int* y, int* m, int* d) {
    char tail = 0;
    // The %c catches a surplus character: 1990-01-01x converts four items, not three, and is
    // refused. A DOS date counts years in seven bits from 1980, hence 1980 to 2107.
    return std::sscanf(v.c_str(), "%4d-%2d-%2d%c", y, m, d, &tail) == 3 && *y >= 1980 && *y <= 2107 && *m >= 1 &&
           *m <= 12 && *d >= 1 && *d <= 31;
}

bool parse_time(const std::string& v, int* h, int* m, int* s) {
    char tail = 0;
    *s = 0;
    // Seconds may be left out: 12:30 converts two items and keeps the 0 set above.
    int n = std::sscanf(v.c_str(), "%2d:%2d:%2d%c", h, m, s, &tail);
    return (n == 2 || n == 3) && *h >= 0 && *h <= 23 && *m >= 0 && *m <= 59 && *s >= 0 && *s <= 59;
}

// An empty value is valid and gives no attributes at all; parse_entry then does not apply its
// archive default.
bool parse_attributes(const std::string& v, uint8_t* out) {
    *out = 0;
    for (char c : v) {
        if (c == 'R' || c == 'r') *out |= DA_READONLY;
        else if (c == 'H' || c == 'h') *out |= DA_HIDDEN;
        else if (c == 'S' || c == 's') *out |= DA_SYSTEM;
        else if (c == 'A' || c == 'a') *out |= DA_ARCHIVE;
        else return false;
    }
    return true;
}

// A host path below the root: relative, no "." or ".." names.
bool parse_path(std::string v, std::string* out) {
    // Backslashes are turned first, so both separators split alike and repeated or trailing ones
    // vanish: a\b//c/ becomes a/b/c.
    for (char& c : v)
        if (c == '\\') c = '/';
    if (v.empty() || v[0] == '/') return false;
    std::stringstream names(v);
    std::string name, clean;
    while (std::getline(names, name, '/')) {
        if (name.empty()) continue;
        if (name == "." || name == "..") return false;
        clean += (clean.empty() ? "" : "/") + name;
    }
    *out = clean;
    return !clean.empty();
}

// One entry statement; empty string or the reason it is wrong.
std::string parse_entry(const std::vector<std::string>& w, FixtureEntry* e) {
    // Any word but dir and file becomes a phantom here; fixture_parse calls this for the three
    // entry words only.
    e->kind = w[0] == "dir" ? FixtureEntry::Dir : w[0] == "file" ? FixtureEntry::File : FixtureEntry::Phantom;
    if (w.size() < 2 || !parse_path(w[1], &e->path)) return "expected a path below the root";
    int y = 1990, mo = 1, d = 1, h = 0, mi = 0, s = 0;
    bool attr_given = false;
    for (size_t i = 2; i < w.size(); ++i) {
        size_t eq = w[i].find('=');
        // The split is at the first =, so a value may hold further ones.
        std::string key = w[i].substr(0, eq), value = eq == std::string::npos ? "" : w[i].substr(eq + 1);
        if (eq == std::string::npos) return "\"" + w[i] + "\" is not key=value";
        // A value that does not parse falls through to the "bad key=value" answer at the end of
        // the loop, as an unknown key does. When a key is repeated, the last value stands.
        if (key == "date" && parse_date(value, &y, &mo, &d)) continue;
        if (key == "time" && parse_time(value, &h, &mi, &s)) continue;
        if (key == "attr" && parse_attributes(value, &e->attributes)) {
            attr_given = true;
            continue;
        }
        if (e->kind == FixtureEntry::File && key == "size" && parse_size(value, &e->size)) {
            e->has_size = true;
            continue;
        }
        if (e->kind == FixtureEntry::File && key == "text") {
            e->text = value;
            continue;
        }
        return "bad " + key + "=" + value + " for " + w[0];
    }
    if (!attr_given && e->kind != FixtureEntry::Dir) e->attributes = DA_ARCHIVE;
    // DOS time counts seconds in twos, so 45 is stored as 22. A valid time gives at most 29, which
    // leaves 31 to mark a phantom.
    e->packed = packed_date_time(y, mo, d, h, mi, e->kind == FixtureEntry::Phantom ? 31 : s / 2);
    return "";
}

}  // namespace

// Stops at the first wrong line and returns 1. The result is built in a local, so *out changes
// only on success; error may be null.
int fixture_parse(const std::string& text, DriveFixture* out, std::string* error) {
    DriveFixture f;
    std::stringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        std::vector<std::string> w;
        std::string why;
        if (!split_words(line, &w)) why = "unterminated quote";
        else if (w.empty()) continue;
        else if (w[0] == "drive") {
            if (w.size() != 2 || w[1].size() != 1 || !std::isalpha(static_cast<unsigned char>(w[1][0])))
                why = "expected drive LETTER";
            else f.letter = char(std::toupper(static_cast<unsigned char>(w[1][0])));
        } else if (w[0] == "label" || w[0] == "server" || w[0] == "volume") {
            if (w.size() != 2) why = "expected " + w[0] + " NAME";
            else if (w[0] == "label" && w[1].size() > 11) why = "a label has at most 11 characters";
            else if (w[1].find_first_of(",;=") != std::string::npos) why = w[0] + " must not hold , ; or =";
            else (w[0] == "label" ? f.label : w[0] == "server" ? f.server : f.volume) = w[1];
        } else if (w[0] == "dir" || w[0] == "file" || w[0] == "phantom") {
            FixtureEntry e;
            e.line = number;
            // The entry is stored even when it is wrong, since the error return below drops the
            // whole local description.
            why = parse_entry(w, &e);
            f.entries.push_back(e);
        } else {
            why = "unknown statement \"" + w[0] + "\"";
        }
        if (!why.empty()) {
            if (error) *error = "line " + std::to_string(number) + ": " + why;
            return 1;
        }
    }
    // Checked after the last line because the two statements may come in either order; an empty
    // name counts as not given.
    if (f.server.empty() != f.volume.empty()) {
        if (error) *error = "server and volume go together";
        return 1;
    }
    *out = f;
    return 0;
}
