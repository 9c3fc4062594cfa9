/*
 * Formats packed date-times and time values as text and converts packed ones to seconds. Packed
 * values are read field by field, while time values first go through local_fields and so show
 * local time. The hours shown come from twelve_hour. packed_to_time reads the packed fields as
 * local time too, which lets the two kinds be compared.
 */
#include "shell/dates.h"

#include <cstdio>
#include <ctime>

#include "shell/numbers.h"

namespace {

// The local breakdown of a time value: full year, month 1-12, day, hour, minute, second.
struct LocalFields {
    int year, month, day, hour, minute, second;
};

LocalFields local_fields(std::int64_t t)
{
    std::time_t tt = static_cast<std::time_t>(t);
    std::tm tm{};
    localtime_r(&tt, &tm);
    // The C library counts years from 1900 and months from 0.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

// "%2i-%2.2i-%2.2i %2i:%2.2i%c" into out (at least 32 bytes).
void format_date_time(char* out, int size, int month, int day, int year, int hour, int minute)
{
    char suffix;
    const int h12 = twelve_hour(hour, &suffix);
    std::snprintf(out, static_cast<std::size_t>(size), "%2i-%2.2i-%2.2i %2i:%2.2i%c", month, day, year % 100,
                  h12, minute, suffix);
}

}  // namespace

int twelve_hour(int hour, char* suffix)
{
    *suffix = hour < 12 ? 'a' : 'p';
    if (hour == 0)
        return 12;
    return hour > 12 ? hour - 12 : hour;
}

// The digit count decides, not the value alone: 07 typed with two digits is 2007, while 7 or 0007
// gives -1.
int full_year(int value, int digits)
{
    if (digits == 2 && value >= 0 && value <= 99)
        return value >= 80 ? 1900 + value : 2000 + value;
    if (digits == 4 && value >= first_packed_year && value <= last_packed_year)
        return value;
    return -1;
}

const char* date_text(packed_datetime p)
{
    static char text[32];
    format_date_time(text, sizeof text, packed_month(p), packed_day(p), packed_year(p), packed_hour(p),
                     packed_minute(p));
    return text;
}

const char* time_text(time_value t, bool blank_no_time)
{
    static char text[32];
    if (blank_no_time && is_no_time(t)) {
        // An empty string padded to the full width keeps the columns in line.
        std::snprintf(text, sizeof text, "%*s", date_text_length, "");
        return text;
    }
    const LocalFields f = local_fields(t);
    format_date_time(text, sizeof text, f.month, f.day, f.year, f.hour, f.minute);
    return text;
}

int file_line_text(char* out, int size, std::int64_t bytes, packed_datetime p)
{
    // Seven columns and the terminator.
    char digits[8];
    scaled_size(bytes, digits, 7);
    char suffix;
    const int h12 = twelve_hour(packed_hour(p), &suffix);
    return std::snprintf(out, static_cast<std::size_t>(size), "%s %2d-%02d-%02d %2d:%02d%c   ", digits,
                         packed_month(p), packed_day(p), packed_year(p) % 100, h12, packed_minute(p), suffix);
}

int version_stamp(char* out, int size, time_value t)
{
    if (is_no_time(t)) {
        if (size > 0)
            out[0] = '\0';
        return 0;
    }
    const LocalFields f = local_fields(t);
    char suffix;
    const int h12 = twelve_hour(f.hour, &suffix);
    // The precision is only a minimum, so the year 2005 prints as 105 and 1988 as 88.
    return std::snprintf(out, static_cast<std::size_t>(size), "{%2.2i-%2.2i-%2.2i@%2.2i:%2.2i%c}", f.month, f.day,
                         f.year - 1900, h12, f.minute, suffix);
}

int schedule_time_text(char* out, int size, int hour, int minute)
{
    char suffix;
    const int h12 = twelve_hour(hour, &suffix);
    return std::snprintf(out, static_cast<std::size_t>(size), "%d:%02d%c", h12, minute, suffix);
}

std::int64_t packed_to_time(packed_datetime p)
{
    std::tm tm{};
    tm.tm_year = packed_year(p) - 1900;
    tm.tm_mon = packed_month(p) - 1;
    tm.tm_mday = packed_day(p);
    tm.tm_hour = packed_hour(p);
    tm.tm_min = packed_minute(p);
    // The packed field counts two-second steps, so 15 stands for 30 seconds.
    tm.tm_sec = 2 * packed_seconds_field(p);
    // Lets mktime work out whether daylight saving time applies on that date.
    tm.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&tm));
}

