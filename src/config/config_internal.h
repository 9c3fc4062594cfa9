// Shared by the files of the configuration form and the protected volumes
// screen.
#pragma once

#include <cstdint>

// Counts one stored change (config_changed); 0 again when a screen opens.
void count_config_change();
void reset_config_changed();

// The minutes of an automatic period from start to end; a period whose end
// comes before its start runs past midnight (end of the next day).
int period_minutes(int start, int end);
// The runs an interval gives over the period (0 when the interval is 0).
int runs_in_period(int start, int end, int interval);
// The interval for `runs` runs over the period: 0 for 0 runs; never below one
// minute for a positive count (more runs than minutes run once a minute).
std::int16_t interval_for_runs(int start, int end, int runs);
// The leading decimal number of text; false when it does not begin with a
// digit (or the number is past 32767).
bool leading_number(const char* text, int* value, int* length = nullptr);
