// Times and counts of the schedule fields.
#include <cstdio>

#include "config/config.h"
#include "config/config_internal.h"

namespace {
constexpr int day_minutes = 24 * 60;

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

// Value and length are written only on success. The limit is tested after each digit, so n never
// passes 10 * 32767 + 9 and cannot overflow.
bool leading_number(const char* text, int* value, int* length) {
    int n = 0, i = 0;
    if (!is_digit(text[0])) return false;
    for (; is_digit(text[i]); ++i) {
        n = n * 10 + (text[i] - '0');
        if (n > 32767) return false;
    }
    *value = n;
    if (length) *length = i;
    return true;
}

const char* format_time(int minutes, char* buffer) {
    // A stored value outside the day is shown as the time of day it falls on.
    minutes = (minutes % day_minutes + day_minutes) % day_minutes;
    // For example, -30 has become 1410 here: hour 23, shown as "11:30p".
    const int hour = minutes / 60;
    const int shown = hour % 12 == 0 ? 12 : hour % 12;
    std::snprintf(buffer, time_text_size, "%d:%02d%c", shown, minutes % 60, hour < 12 ? 'a' : 'p');
    return buffer;
}

bool parse_time(const char* text, int* minutes) {
    int hours = 0, digits = 0;
    if (!leading_number(text, &hours, &digits)) return false;
    int length = 0;
    while (text[length]) ++length;
    char suffix = length > 0 ? lower(text[length - 1]) : '\0';
    // For "pm" or "am" the letter before the "m" decides.
    if (suffix == 'm' && length > 1) suffix = lower(text[length - 2]);
    int colon = -1;
    if (length > 1 && text[1] == ':')
        colon = 1;
    else if (length > 2 && text[2] == ':')
        colon = 2;
    // The colon must directly follow the digits read: in "1x:30" it is the third character but
    // only one digit was read, so the text is refused.
    if (colon < 0 || colon != digits) return false;
    int mins = 0;
    if (!leading_number(text + colon + 1, &mins) || mins > 59) return false;
    const bool twelve_hour = suffix == 'a' || suffix == 'p';
    if (twelve_hour ? hours > 12 : hours > 23) return false;
    int total = hours * 60;
    // Only 12 is special: "12:15a" gives 15 and "12:15p" 735, while "9:30pm" gives 570 + 720 =
    // 1290.
    if (suffix == 'a' && hours == 12) total = 0;
    if (suffix == 'p' && hours != 12) total += 720;
    *minutes = total + mins;
    return true;
}

int period_minutes(int start, int end) {
    int span = end - start;
    // From 22:00 to 2:00 is 120 - 1320 = -1200, and with a day added 240 minutes. Equal times give
    // 0.
    if (span < 0) span += day_minutes;
    return span;
}

int runs_in_period(int start, int end, int interval) {
    if (interval <= 0) return 0;
    return period_minutes(start, end) / interval;
}

std::int16_t interval_for_runs(int start, int end, int runs) {
    if (runs <= 0) return 0;
    // The division rounds down, so the count read back can exceed the one typed: 50 runs in 240
    // minutes give an interval of 4, which runs_in_period turns into 60.
    int interval = period_minutes(start, end) / runs;
    return static_cast<std::int16_t>(interval < 1 ? 1 : interval);
}
