/*
 * Lays out the start times of yesterday's, today's and tomorrow's windows and keeps the earliest
 * one strictly after now.
 */
#include "next_run.h"

namespace {
constexpr int day_minutes = 1440;
int day_minute(int m) { return ((m % day_minutes) + day_minutes) % day_minutes; }
}  // namespace

std::time_t next_automatic_run(std::time_t now, int start, int end, int interval) {
    start = day_minute(start);
    // An end before the start wraps past midnight: 22:00 to 02:00 is 120 - 1320 = -1200, which
    // becomes 240 minutes.
    const int window = interval > 0 ? day_minute(day_minute(end) - start) : 0;
    std::tm today;
    localtime_r(&now, &today);
    std::time_t best = 0;
    // The window that began yesterday may still be open; tomorrow's always comes.
    for (int d = -1; d <= 1; ++d) {
        std::tm t = today;
        t.tm_mday += d;
        t.tm_hour = 0;
        t.tm_min = start;
        t.tm_sec = 0;
        // mktime finds out itself whether daylight saving applies, and carries a day of 0 or 32
        // into the neighbouring month.
        t.tm_isdst = -1;
        const std::time_t first = std::mktime(&t);
        for (int k = 0; k == 0 || (interval > 0 && k * interval <= window); ++k) {
            const std::time_t when = first + std::time_t(k) * interval * 60;
            if (when > now && (best == 0 || when < best)) best = when;
        }
    }
    return best;
}
