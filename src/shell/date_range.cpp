/*
 * Holds the single date range in force as two packed date-times and keeps the texts shown for it.
 * date_range_init has to run first, as it sets both the default and the current range. Typed text
 * is cut into tokens and parsed into two local values, which replace the range only when both are
 * good. date_range_set then rebuilds the texts, while date_range_parse leaves them as they were.
 */
#include "shell/date_range.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

packed_datetime start_value;
packed_datetime end_value;
packed_datetime default_start;
packed_datetime default_end;
char start_text[date_text_length + 1];
char end_text[date_text_length + 1];
char text_in_force[range_text_length + 1];
char default_text[range_text_length + 1];

// Splits a work buffer into tokens as strtok does: skip leading delimiters,
// then the token runs up to the next delimiter, which is cut off.
class Tokens {
public:
    // Cuts the text in place, so it has to be writable and outlive the tokens.
    explicit Tokens(char* text) : at_(text) {}
    const char* next(const char* delimiters)
    {
        at_ += std::strspn(at_, delimiters);
        if (*at_ == '\0')
            return nullptr;
        char* token = at_;
        at_ += std::strcspn(at_, delimiters);
        if (*at_ != '\0')
            *at_++ = '\0';
        return token;
    }

private:
    char* at_;
};

// A decimal number at the start of a token, leading blanks skipped; it ends at
// its first non-digit. False when there is no digit. digits gets the count.
bool read_number(const char* token, int* value, int* digits = nullptr)
{
    while (*token == ' ')
        ++token;
    int n = 0;
    int count = 0;
    // Nine digits fit a 32-bit int whatever they are; a tenth makes the number invalid.
    for (; std::isdigit(static_cast<unsigned char>(*token)) && count < 9; ++token, ++count)
        n = n * 10 + (*token - '0');
    if (count == 0 || std::isdigit(static_cast<unsigned char>(*token)))
        return false;
    *value = n;
    if (digits)
        *digits = count;
    return true;
}

// One date-time: month "-", day "-", year ", ", hour ":", minutes and suffix ", ".
bool parse_date_time(Tokens& tokens, packed_datetime* out)
{
    int month, day, year, digits, hour, minute;
    const char* t = tokens.next("-");
    if (!t || !read_number(t, &month) || month < 1 || month > 12)
        return false;
    if (!(t = tokens.next("-")) || !read_number(t, &day) || day < 1 || day > 31)
        return false;
    if (!(t = tokens.next(", ")) || !read_number(t, &year, &digits) || (year = full_year(year, digits)) < 0)
        return false;
    if (!(t = tokens.next(":")) || !read_number(t, &hour) || hour < 1 || hour > 12)
        return false;
    if (!(t = tokens.next(", ")) || !read_number(t, &minute) || minute > 59)
        return false;
    // 12 is the odd hour out: 12:30p stays 12, 12:30a becomes 0 and 3:15p becomes 15. With neither
    // letter the hour stands as typed.
    if (std::strchr(t, 'p') && hour != 12)
        hour += 12;
    else if (std::strchr(t, 'a') && hour == 12)
        hour = 0;
    *out = packed_date_time(year, month, day, hour, minute, 0);
    return true;
}

// date_text of p, with a blank in the first position (a one-digit month) made "0".
void canonical_text(packed_datetime p, char* out)
{
    // date_text reuses one static buffer, so the text is copied out before the next call.
    std::snprintf(out, date_text_length + 1, "%s", date_text(p));
    if (out[0] == ' ')
        out[0] = '0';
}

void set_texts()
{
    canonical_text(start_value, start_text);
    canonical_text(end_value, end_text);
    std::snprintf(text_in_force, sizeof text_in_force, "%s, %s", start_text, end_text);
}

}  // namespace

int date_range_parse(const char* text)
{
    char work[128];
    std::snprintf(work, sizeof work, "%s", text ? text : "");
    Tokens tokens(work);
    packed_datetime first, second;
    if (!parse_date_time(tokens, &first) || !parse_date_time(tokens, &second))
        return 1;
    start_value = first;
    end_value = second;
    return 0;
}

int date_range_set(const char* text)
{
    if (date_range_parse(text) != 0)
        return 1;
    set_texts();
    return 0;
}

void date_range_init()
{
    const std::time_t now = std::time(nullptr);
    std::tm today{};
    localtime_r(&now, &today);
    int year = today.tm_year + 1900;
    // The packed year has seven bits, so a later clock year is held at 2107.
    if (year > last_packed_year)
        year = last_packed_year;
    default_start = packed_date_time(first_packed_year, 1, 1, 0, 0, 0);
    default_end = packed_date_time(year, today.tm_mon + 1, today.tm_mday, 23, 59, 0);
    start_value = default_start;
    end_value = default_end;
    set_texts();
    std::snprintf(default_text, sizeof default_text, "%s", text_in_force);
}

packed_datetime range_start() { return start_value; }
packed_datetime range_end() { return end_value; }
const char* range_text() { return text_in_force; }
const char* range_start_text() { return start_text; }
const char* range_end_text() { return end_text; }
const char* default_range_text() { return default_text; }

bool date_range_is_default()
{
    // A start typed as 01-01-2080 shows the same 80 as 1980 but is not the default.
    return start_value == default_start && end_value == default_end;
}

bool date_in_range(packed_datetime p)
{
    // The end carries zero seconds, so those of p are cleared for that test: 23:59:30 counts as
    // 23:59:00. Year down to seconds lie from high bits to low, so plain comparison follows date
    // order.
    const packed_datetime minute_of_p = p & ~packed_datetime{0x1F};
    return start_value <= p && minute_of_p <= end_value;
}

bool time_in_range(time_value t)
{
    if (is_no_time(t))
        return true;
    // The end converts to the first second of its minute; 59 more take in the whole minute.
    return packed_to_time(start_value) <= t && t <= packed_to_time(end_value) + 59;
}
