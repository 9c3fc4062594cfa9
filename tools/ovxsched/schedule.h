// The schedule of the automatic run as the resident scheduler keeps it: the
// start, end and interval that the menu program hands over through the link
// block (platform/dos/link_block.h), and the times they give.
//
// Runs begin at the start and follow each other at the interval for as long
// as they begin before the end; a period whose end comes before its start
// runs past midnight into the next day. An interval of 0, or a start equal to
// the end, gives one run at the start.
#pragma once

#include <ctime>
#include <string>
#include <vector>

constexpr int day_minutes = 24 * 60;

struct Schedule {
    int start = 0;     // minutes after midnight
    int end = 0;
    int interval = 0;  // minutes between runs, 0 = one run
    std::string command;
};

// The runs of one period, in minutes after its start.
std::vector<int> run_offsets(const Schedule& s);

// The first run that begins at or after `now` (local time, to the minute).
std::time_t next_run(const Schedule& s, std::time_t now);

// The schedule in the published link block; false when there is no link
// block, or its records are being rewritten (try again a moment later).
bool read_link_schedule(Schedule* out);

// The automatic run's batch line: "OVX2TAPE.EXE // /a".
extern const char* const automatic_run_line;

// The batch line a run of the schedule runs: its automatic command when
// that names an engine program of the suite, else the automatic run; in that
// case `note` says why.
std::string run_line(const Schedule& s, std::string* note);

// "9:00p" for minutes after midnight.
std::string clock_text(int minutes);
