/*
 * Parses the lines of a tag list and their dates. The reader gathers one line at a time, splits it
 * into quoted fields and then checks them, so a caller gets 1 only when both steps passed. The
 * check also changes the caller's line, putting directory and name in upper case. Dates are left
 * to a separate call, which clamps odd numbers and gives 0 for text it cannot read.
 */
#include "tagging/tag_list_line.h"

#include <climits>
#include <cstring>
#include <ctime>

#include "platform/dos/dos_names.h"
#include "shell/dates.h"

namespace {

void to_upper(char* text)
{
    for (; *text; ++text)
        if (*text >= 'a' && *text <= 'z') *text = static_cast<char>(*text - 'a' + 'A');
}

// "\" alone, or "\NAME\NAME..." of valid names, no empty one.
bool is_root_path(const char* path)
{
    if (path[0] != '\\') return false;
    if (path[1] == '\0') return true;
    const char* part = path + 1;
    for (;;) {
        const char* end = std::strchr(part, '\\');
        const std::size_t length = end ? static_cast<std::size_t>(end - part) : std::strlen(part);
        // 12 characters are an 8.3 name with its dot and just fit name with a terminator. A
        // doubled or trailing backslash gives length 0 and fails, as in "\A\".
        if (length == 0 || length > 12) return false;
        char name[13];
        std::memcpy(name, part, length);
        name[length] = '\0';
        if (!is_dos_name(name)) return false;
        if (end == nullptr) return true;
        part = end + 1;
    }
}

// A decimal number after leading blanks, ending at its first non-digit;
// *digits counts its digits. Held below a million, which no field needs.
int read_number(const char* text, int* digits = nullptr)
{
    while (*text == ' ') ++text;
    int value = 0, count = 0;
    for (; *text >= '0' && *text <= '9'; ++text, ++count)
        if (value < 1000000) value = value * 10 + (*text - '0');
    if (digits) *digits = count;
    return value;
}

int held(int value, int low, int high) { return value < low ? low : (value > high ? high : value); }

// The digit count matters, not just the value: "03" goes through the two-digit rule, "103" becomes
// 2003 and "2003" stays. The result is then held within the years a packed date can carry.
int full_year_of(int value, int digits)
{
    int year;
    if (digits <= 2)
        year = full_year(value, 2);
    else if (digits == 3)
        year = 1900 + value;  // years since 1900, as the command file writes them
    else
        year = value;
    return held(year, first_packed_year, last_packed_year);
}

}  // namespace

int split_tag_list_line(const char* text, std::size_t length, TagListLine* out)
{
    *out = TagListLine{};
    std::size_t at = 0;
    for (int f = 0; f < tag_list_field_count; ++f) {
        if (f > 0) {
            if (at >= length || text[at] != ',') return -1;
            ++at;
        }
        if (at >= length || text[at] != '"') return -1;
        ++at;
        std::size_t n = 0;
        while (at < length && text[at] != '"') {
            // Tested before storing, so a field may reach its limit exactly; the largest limit,
            // 127, still leaves room for the terminator.
            if (text[at] == '\0' || n >= static_cast<std::size_t>(tag_list_field_limits[f])) return -1;
            out->field[f][n++] = text[at++];
        }
        if (at >= length) return -1;  // no closing quote
        ++at;
        out->field[f][n] = '\0';
        if (n > 0) ++out->filled;
    }
    // Text after the ninth field makes the line malformed. On -1, out may be partly filled.
    return at == length ? 0 : -1;
}

bool check_tag_list_line(TagListLine* line)
{
    if (line->filled < 4 || line->filled > tag_list_field_count) return false;
    // Only the first character of the mark field counts.
    const char mark = line->mark();
    if (mark != '=' && mark != '~' && mark != '>') return false;
    to_upper(line->field[0]);
    to_upper(line->field[1]);
    if (!is_root_path(line->directory()) || !is_dos_name(line->name())) return false;
    // An empty size passes here; only characters other than digits are refused.
    for (const char* p = line->size(); *p; ++p)
        if (*p < '0' || *p > '9') return false;
    return true;
}

std::uint64_t tag_list_size(const TagListLine& line)
{
    std::uint64_t value = 0;
    for (const char* p = line.size(); *p >= '0' && *p <= '9'; ++p) {
        const std::uint64_t digit = static_cast<std::uint64_t>(*p - '0');
        // Stops before the multiplication can wrap and gives the largest value instead.
        // 18446744073709551615 still fits; with a last digit of 6 the limit drops to
        // 1844674407370955160, which the value exceeds.
        if (value > (UINT64_MAX - digit) / 10) return UINT64_MAX;
        value = value * 10 + digit;
    }
    return value;
}

int TagListReader::next(TagListLine* line)
{
    for (;;) {
        char text[tag_list_line_max + 1];
        std::size_t length = 0;
        bool too_long = false, any = false;
        int c;
        // An overlong line is still read to its end, so the next call starts on a fresh line.
        while ((c = std::fgetc(in_)) != EOF) {
            any = true;
            if (c == '\n') break;
            if (length < sizeof text - 1)
                text[length++] = static_cast<char>(c);
            else
                too_long = true;
        }
        if (!any) return 0;
        ++number_;
        if (length > 0 && text[length - 1] == '\r' && !too_long) --length;
        text[length] = '\0';
        if (too_long) return -1;
        bool blank = true;
        for (std::size_t i = 0; i < length && blank; ++i) blank = text[i] == ' ' || text[i] == '\t' || text[i] == '\r';
        if (blank) {
            // A blank last line without a line end is the end of the file, not an error.
            if (c == EOF) return 0;
            continue;
        }
        if (split_tag_list_line(text, length, line) != 0 || !check_tag_list_line(line)) return -1;
        return 1;
    }
}

std::int32_t parse_date_text(const char* text)
{
    if (std::strlen(text) < 6) return 0;
    const char* dash = std::strchr(text, '-');
    if (dash == nullptr) return 0;
    const char* second = std::strchr(dash + 1, '-');
    if (second == nullptr) return 0;
    std::tm tm{};
    // Months count from 0 in std::tm; a month of 0 or 13 becomes January or December.
    tm.tm_mon = held(read_number(text) - 1, 0, 11);
    const int day = read_number(dash + 1);
    tm.tm_mday = day < 1 ? 1 : (day > 31 ? 30 : day);
    int digits = 0;
    const int year = read_number(second + 1, &digits);
    tm.tm_year = full_year_of(year, digits) - 1900;
    // The blank after the year's digits begins the time.
    const char* after_year = second + 1;
    while (*after_year == ' ') ++after_year;
    while (*after_year >= '0' && *after_year <= '9') ++after_year;
    const char* blank = std::strchr(after_year, ' ');
    // Without a time the result is midnight; with one, the colon is required.
    if (blank != nullptr) {
        const char* colon = std::strchr(blank + 1, ':');
        if (colon == nullptr) return 0;
        int hour = held(read_number(blank + 1), 0, 23);
        // "02:30p" gives 14:30 and "12:10p" stays at 12.
        if (std::strpbrk(blank + 1, "pP") != nullptr) {
            if (hour < 12) hour += 12;
        } else if (std::strpbrk(blank + 1, "aA") != nullptr && hour == 12) {
            // "12:10a" is ten past midnight.
            hour = 0;
        }
        tm.tm_hour = hour;
        tm.tm_min = held(read_number(colon + 1), 0, 59);
    }
    // Lets mktime work out whether daylight saving time applied on that date.
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    // Times up to no_time_limit count as unreadable too, so 0 is the one failure value.
    if (t == static_cast<std::time_t>(-1) || t <= no_time_limit) return 0;
    return t > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(t);
}
