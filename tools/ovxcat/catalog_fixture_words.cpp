/*
 * Turns the text of a workstation description into checked values: a line is cut into words, a
 * word into key and value, and a value into a number, size, time, attribute set, rule or DOS path.
 * The converters report failure by returning false and leave the wording of the error to the
 * caller. Names and paths come out in upper case with backslashes, and paths from the description
 * and from disk entries take the same form, so that they can be compared as plain strings.
 */
#include "catalog_fixture_words.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/dos/dos_names.h"
#include "platform/dos/dos_time.h"
#include "rules/rule_values.h"

// Quotes may open in the middle of a word and are dropped: name="A B" gives the one word name=A B,
// and "" gives an empty word. A # outside quotes ends the line even directly after a letter. An
// unclosed quote returns false, with the words found so far already in out.
bool split_words(const std::string& line, Words* out) {
    std::string word;
    bool in_word = false, quoted = false;
    for (char c : line) {
        if (quoted) {
            if (c == '"') quoted = false;
            else word += c;
        } else if (c == '"') {
            quoted = in_word = true;
        } else if (c == '#') {
            break;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            if (in_word) out->push_back(word);
            word.clear();
            in_word = false;
        } else {
            word += c;
            in_word = true;
        }
    }
    if (in_word) out->push_back(word);
    return !quoted;
}

bool split_option(const std::string& word, std::string* key, std::string* value) {
    // Only the first "=" separates, so a=b=c has the value b=c. An empty value passes, and
    // refusing it is up to the caller.
    std::size_t eq = word.find('=');
    if (eq == std::string::npos || eq == 0) return false;
    *key = word.substr(0, eq);
    *value = word.substr(eq + 1);
    return true;
}

bool number_of(const std::string& text, long low, long high, long* out) {
    if (text.empty() || text.size() > 10) return false;
    char* end = nullptr;
    long n = std::strtol(text.c_str(), &end, 10);
    // Text left over after the digits, as in 12x, is refused along with numbers out of range.
    if (*end || n < low || n > high) return false;
    *out = n;
    return true;
}

bool size_of(const std::string& text, std::uint64_t* out) {
    // strtoull by itself would accept leading blanks and a sign, and would wrap a negative number
    // to a huge one.
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0]))) return false;
    char* end = nullptr;
    unsigned long long n = std::strtoull(text.c_str(), &end, 10);
    std::string unit = end;
    // Scale 0 marks an unknown unit, and lower case counts as unknown. 64K gives 64 * 1024 =
    // 65536.
    std::uint64_t scale = unit.empty() ? 1 : unit == "K" ? 1ull << 10 : unit == "M" ? 1ull << 20 : unit == "G" ? 1ull << 30 : 0;
    // Dividing the limit tests for overflow without causing it; the zero test must come first to
    // keep the division valid.
    if (scale == 0 || n > UINT64_MAX / scale) return false;
    *out = n * scale;
    return true;
}

bool when_of(const std::string& text, std::int32_t* out) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    char tail = 0;
    // The count of fields tells the form: 3 is a date, 5 adds hour and minute, 6 the seconds. Text
    // after the seconds fills tail and makes it 7, which is refused, as is an hour alone.
    int n = std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail);
    if (n != 3 && n != 5 && n != 6) return false;
    // sscanf also stops at 3 when something other than a time follows the date, so the length must
    // be exactly that of YYYY-MM-DD.
    if (n == 3 && text.size() != 10) return false;
    if (y < 1980 || y > 2037 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59) return false;
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    // Lets mktime find out whether daylight saving time applies on that local date.
    tm.tm_isdst = -1;
    std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1) || t > 0x7FFFFFFF) return false;
    *out = static_cast<std::int32_t>(t);
    return true;
}

// Letters count in either case and repeats do no harm. On an unknown letter, out already holds the
// bits of the letters before it.
bool attributes_of(const std::string& text, std::uint16_t* out) {
    *out = 0;
    for (char c : text) {
        switch (std::toupper(static_cast<unsigned char>(c))) {
        case 'R': *out |= DA_READONLY; break;
        case 'H': *out |= DA_HIDDEN; break;
        case 'S': *out |= DA_SYSTEM; break;
        case 'A': *out |= DA_ARCHIVE; break;
        default: return false;
        }
    }
    return true;
}

bool rule_value_of(const std::string& text, std::int32_t* out) {
    const struct {
        const char* word;
        std::int32_t value;
    } fixed[] = {{"always", rule_always}, {"never", rule_never}, {"demand", rule_on_demand}, {"change", rule_on_change}};
    for (const auto& f : fixed)
        if (text == f.word) return *out = f.value, true;
    // Both prefixes are six characters long, which the substr(6) below relies on.
    for (const char* prefix : {"after:", "every:"}) {
        if (text.rfind(prefix, 0) != 0) continue;
        std::string period = text.substr(6);
        if (period.empty() || !std::isdigit(static_cast<unsigned char>(period[0]))) return false;
        std::int32_t seconds = parse_period(period.c_str());
        // The sign carries the kind of rule: a period of 3600 seconds is stored as 3600 for after:
        // and as -3600 for every:. Zero could not express that difference.
        if (seconds <= 0) return false;
        *out = prefix[0] == 'a' ? seconds : -seconds;
        return true;
    }
    long n = 0;
    return number_of(text, -2147483647L, 2147483647L, &n) && (*out = static_cast<std::int32_t>(n), true);
}

std::string upper(const std::string& text) {
    std::string out = text;
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool dos_dir_of(const std::string& text, std::string* dir) {
    if (text.empty() || text[0] != '\\' || text.size() > 127) return false;
    if (text == "\\") return *dir = text, true;
    std::string out;
    std::size_t start = 1;
    // The <= gives a trailing backslash one more round with an empty name, so that is_dos_name
    // judges it too.
    while (start <= text.size()) {
        std::size_t end = text.find('\\', start);
        if (end == std::string::npos) end = text.size();
        std::string name = upper(text.substr(start, end - start));
        if (!is_dos_name(name.c_str())) return false;
        out += "\\" + name;
        start = end + 1;
    }
    *dir = out;
    return true;
}

bool split_dos_path(const std::string& text, std::string* dir, std::string* name) {
    std::size_t cut = text.rfind('\\');
    if (cut == std::string::npos) return false;
    std::string leaf = upper(text.substr(cut + 1));
    if (!is_dos_name(leaf.c_str())) return false;
    // A backslash at position 0 means a file in the root, where the part before it would be empty
    // and fail. \a\file.txt gives \A and FILE.TXT.
    if (!dos_dir_of(cut == 0 ? "\\" : text.substr(0, cut), dir)) return false;
    *name = leaf;
    return dir->size() + 1 + leaf.size() <= 127;
}

// Accepts both kinds of slash and skips empty parts: docs//a.txt becomes \DOCS\A.TXT. An entry
// with a part that is no DOS name gives an empty string, which matches no path looked up, as those
// begin with a backslash.
std::string entry_dos_path(const FixtureEntry& entry) {
    std::string out;
    std::size_t start = 0;
    const std::string& p = entry.path;
    while (start < p.size()) {
        std::size_t end = p.find_first_of("/\\", start);
        if (end == std::string::npos) end = p.size();
        std::string name = upper(p.substr(start, end - start));
        if (!name.empty()) {
            if (!is_dos_name(name.c_str())) return std::string();
            out += "\\" + name;
        }
        start = end + 1;
    }
    return out.empty() ? "\\" : out;
}

std::time_t entry_time(const FixtureEntry& entry) { return host_time_from_packed(entry.packed); }
