// Reading the command file back: paths and version stamps.
#include "engines/common/commands_file.h"

#include <cstdio>
#include <cstring>
#include <fstream>

#include "platform/dos/dos_path.h"

namespace {

// Counts the path alone, without a version stamp after it.
constexpr std::size_t longest_path = 127;

// "{mm-dd-yy@hh:mmX}" -> local time of that minute. False when the text is
// not of that form or names no real date and time.
bool parse_stamp(const std::string& text, std::time_t* out) {
    int month = 0, day = 0, years = 0, hour = 0, minute = 0, used = 0;
    char half = 0;
    // %n is not among the 6 conversions counted. It stores how much was read once the closing
    // brace has matched; without that brace used stays 0, and with text after it used falls short,
    // so the size test refuses both.
    if (std::sscanf(text.c_str(), "{%2d-%2d-%3d@%2d:%2d%c}%n", &month, &day, &years, &hour, &minute, &half, &used) != 6 ||
        used != static_cast<int>(text.size()))
        return false;
    // The widths: two digits each, the years two or three (years since 1900).
    if (text[3] != '-' || text[6] != '-') return false;
    // Years count from 1900, so 70 to 207 means 1970 to 2107.
    if (month < 1 || month > 12 || day < 1 || day > 31 || years < 70 || years > 207 || hour < 1 || hour > 12 ||
        minute < 0 || minute > 59 || (half != 'a' && half != 'p'))
        return false;
    std::tm tm = {};
    tm.tm_year = years;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    // 12 % 12 is 0, so 12:05a becomes 0:05 and 12:05p becomes 12:05.
    tm.tm_hour = hour % 12 + (half == 'p' ? 12 : 0);
    tm.tm_min = minute;
    tm.tm_isdst = -1;
    std::tm check = tm;
    std::time_t t = std::mktime(&check);
    // mktime turns a day that does not exist into a later one: 02-30-126 becomes March 2. A
    // changed day or month therefore shows that the stamp named no real date.
    if (t == static_cast<std::time_t>(-1) || check.tm_mday != day || check.tm_mon != month - 1) return false;
    *out = t;
    return true;
}

}  // namespace

// The inverse of parse_stamp(), to the minute: seconds are dropped. 2026 is written as 126, and
// five past midnight as 12:05a.
std::string command_stamp(std::time_t t) {
    std::tm tm = {};
    localtime_r(&t, &tm);
    int hour = tm.tm_hour % 12;
    if (hour == 0) hour = 12;
    char text[40];
    std::snprintf(text, sizeof text, "{%2.2i-%2.2i-%2.2i@%2.2i:%2.2i%c}", tm.tm_mon + 1, tm.tm_mday, tm.tm_year, hour,
                  tm.tm_min, tm.tm_hour <= 11 ? 'a' : 'p');
    return text;
}

// "\A{B}" and "\A{1}.TXT" are taken whole as paths, while "\A{1}" is read as a stamp and refused
// as a bad one. out->path is set last, so it stays empty when 1 is returned.
int parse_command_line(const std::string& line, CommandEntry* out, std::string* error) {
    *out = CommandEntry();
    std::string path = line;
    // A DOS name may hold braces itself: only a brace followed by a digit
    // and closed at the line's end begins a stamp.
    std::size_t brace = line.rfind('{');
    if (brace != std::string::npos && line.back() == '}' && brace + 1 < line.size() &&
        line[brace + 1] >= '0' && line[brace + 1] <= '9') {
        path = line.substr(0, brace);
        if (!parse_stamp(line.substr(brace), &out->stamp)) {
            *error = "bad version stamp \"" + line.substr(brace) + "\"";
            return 1;
        }
        out->has_stamp = true;
    }
    // A line holding a stamp and nothing else also ends here, with an empty path.
    if (path.empty() || path[0] != '\\') {
        *error = "\"" + path + "\" is no path from the root";
        return 1;
    }
    if (path.size() > longest_path) {
        *error = "path longer than 127 characters";
        return 1;
    }
    if (path.find('\0') != std::string::npos || path.find('/') != std::string::npos) {
        *error = "\"" + path + "\" is no DOS path";
        return 1;
    }
    out->path = path;
    return 0;
}

// A bad line does not fail the read: it goes to *bad, or is dropped when bad is null, and the
// result is still 0. 1 means the file itself could not be found, opened or read. *bad is added to,
// not cleared.
int read_commands_file(const std::string& path, std::vector<CommandEntry>* out, std::vector<std::string>* bad,
                       std::string* error) {
    out->clear();
    std::string host = path;
    // A path with a drive letter is looked up among the DOS drives; any other is taken as a host
    // path.
    if (path.size() >= 2 && path[1] == ':') {
        if (dos_host_path(path.c_str(), &host) != 0) {
            *error = "the command file " + path + " is not on a drive of OVX_DRIVES";
            return 1;
        }
    }
    std::ifstream in(host, std::ios::binary);
    if (!in) {
        *error = "cannot read the command file " + path + " (" + host + "): " + std::strerror(errno);
        return 1;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank lines are counted too, so the numbers match the file as an editor shows it.
        ++number;
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        if (line.empty()) continue;
        CommandEntry entry;
        std::string why;
        if (parse_command_line(line, &entry, &why) != 0) {
            if (bad) bad->push_back("line " + std::to_string(number) + ": " + why);
            continue;
        }
        entry.line = number;
        out->push_back(entry);
    }
    // getline() stops alike at the end and on a read error; bad() tells them apart, so that a list
    // cut short is not taken for a whole one.
    if (in.bad()) {
        *error = "cannot read the command file " + path + ": " + std::strerror(errno);
        return 1;
    }
    return 0;
}
