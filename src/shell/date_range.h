// The date range that the browser's date filter and the tagging commands test
// files against, its typed form and its default.
//
// The typed form is two date-times separated by ", ", each month-day-year, a
// blank, hour:minute and "a" or "p": "01-01-80 12:00a, 12-31-88 11:59p".
#pragma once

#include "shell/dates.h"

// Length of range_text and default_range_text: two date texts and ", ".
constexpr int range_text_length = 2 * date_text_length + 2;

// Parses a typed range. Returns 0 and sets the range start and end when both
// date-times are valid; returns 1 and changes nothing otherwise.
int date_range_parse(const char* text);

// Parses; on success rebuilds range_text (and its two halves) in the layout of
// default_range_text and returns 0. Returns 1 on a wrong range: the caller
// rings the bell and keeps its date-range prompt open.
int date_range_set(const char* text);

// Called once at start-up: the default range runs from 1 January 1980,
// midnight, to 11:59 p.m. of today; the range is set to it.
void date_range_init();

packed_datetime range_start();
packed_datetime range_end();
const char* range_text();        // "01-01-80 12:00a, 03-15-88 11:59p"
const char* range_start_text();  // "01-01-80 12:00a"
const char* range_end_text();    // "03-15-88 11:59p"
const char* default_range_text();

// Whether the range in force is the default one (compares the dates, not the
// two-digit texts).
bool date_range_is_default();

// Whether a packed date/time lies in the range. The end is taken to the end of
// its minute, so "11:59p" keeps a file written at 23:59:30.
bool date_in_range(packed_datetime p);

// The same for a time value; a time value of no time passes untested.
bool time_in_range(time_value t);
