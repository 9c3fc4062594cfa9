// Dates and times: the packed DOS date/time of directory entries, the time
// values of the catalogs, their text forms, and the date range of the filters.
//
// Packed date/time: one unsigned 32-bit number, the date word in the high half
// (the order the two words stand in a directory entry, time first):
//
//   WORD  BITS   FIELD          RANGE
//   date  31-25  year - 1980    0-127
//   date  24-21  month          1-12
//   date  20-16  day            1-31
//   time  15-11  hour           0-23
//   time  10-5   minute         0-59
//   time   4-0   seconds / 2    0-29 (31 marks a phantom)
//
// Time value: signed 32-bit seconds since 1970-01-01 00:00:00 UTC; 202 or less
// means "no time". Local time follows TZ as the host knows it.
//
// Years after 1999: the text forms show two-digit years (year mod 100); typed
// and read years take two digits (80-99 are 1980-1999, 00-79 are 2000-2079) or
// four (1980-2107). Order and range tests compare real dates.
#pragma once

#include <cstdint>

// packed_date_time (fields to packed) and is_phantom come with the DOS layer.
#include "platform/dos/dos_time.h"

using packed_datetime = std::uint32_t;
using time_value = std::int32_t;

constexpr time_value no_time_limit = 202;
constexpr bool is_no_time(time_value t) { return t <= no_time_limit; }

constexpr int first_packed_year = 1980;
constexpr int last_packed_year = 1980 + 127;

// Length of date_text and time_text: " 3-05-88  9:07a".
constexpr int date_text_length = 15;

inline int packed_year(packed_datetime p) { return first_packed_year + static_cast<int>(p >> 25); }
inline int packed_month(packed_datetime p) { return static_cast<int>(p >> 21) & 0x0F; }
inline int packed_day(packed_datetime p) { return static_cast<int>(p >> 16) & 0x1F; }
inline int packed_hour(packed_datetime p) { return static_cast<int>(p >> 11) & 0x1F; }
inline int packed_minute(packed_datetime p) { return static_cast<int>(p >> 5) & 0x3F; }
inline int packed_seconds_field(packed_datetime p) { return static_cast<int>(p) & 0x1F; }

// The 12-hour clock: 0 -> 12 "a", 1-11 "a", 12 -> 12 "p", 13-23 -> hour - 12 "p".
int twelve_hour(int hour, char* suffix);

// The full year of a typed or read year of `digits` digits: two digits 80-99
// are 1980-1999 and 00-79 2000-2079; four digits 1980-2107. Else -1.
int full_year(int value, int digits);

// "%2i-%2.2i-%2.2i %2i:%2.2i%c": month, day, two-digit year, 12-hour hour,
// minute, "a"/"p". In one static buffer that the next call overwrites; callers
// that want the date alone keep the first 8 characters.
const char* date_text(packed_datetime p);

// The same layout for a time value broken down in local time, in a static
// buffer of its own; blanks (date_text_length of them) for no time, unless
// blank_no_time is false (the file history shows every time as a date).
const char* time_text(time_value t, bool blank_no_time = true);

// The file list's size and date: "%7ld %2d-%02d-%02d %2d:%02d%c   ", the size
// scaled to fit its 7 columns. Returns the length written.
int file_line_text(char* out, int size, std::int64_t bytes, packed_datetime p);

// The command file's version stamp "{%2.2i-%2.2i-%2.2i@%2.2i:%2.2i%c}" with
// years since 1900 (100 and more after 1999, as the engines read it); empty
// for no time. Returns the length written.
int version_stamp(char* out, int size, time_value t);

// The schedule time "%d:%02d%c" of a 24-hour hour and minute. Returns the
// length written.
int schedule_time_text(char* out, int size, int hour, int minute);

// The packed fields taken as local time, in seconds since 1970 (64 bits, so
// dates past 2038 keep their order).
std::int64_t packed_to_time(packed_datetime p);

