// The runs of a schedule and the schedule in the link block.
#include "schedule.h"

#include <cstdio>

#include "engine_run.h"
#include "platform/dos/link_block.h"

const char* const automatic_run_line = "OVX2TAPE.EXE // /a";

namespace {

int held_to_day(int minutes)
{
    // Keeps minutes within 0 to 1439: -5 becomes 0 and 1500 becomes 1439.
    return minutes < 0 ? 0 : minutes >= day_minutes ? day_minutes - 1 : minutes;
}

}  // namespace

std::vector<int> run_offsets(const Schedule& s)
{
    const int start = held_to_day(s.start), end = held_to_day(s.end);
    int period = end - start;
    // From 1320 (10:00p) to 120 (2:00a) the difference is -1200, which becomes 240 minutes; an
    // interval of 60 then gives the offsets 0, 60, 120 and 180.
    if (period < 0) period += day_minutes;   // past midnight
    // The list is never empty, so next_run has a candidate for each day it tries.
    std::vector<int> runs{0};
    if (s.interval <= 0 || period == 0) return runs;
    for (int at = s.interval; at < period; at += s.interval) runs.push_back(at);
    return runs;
}

std::time_t next_run(const Schedule& s, std::time_t now)
{
    std::tm today{};
    localtime_r(&now, &today);
    // Seconds are dropped so that a run still counts as due throughout its own minute.
    const std::time_t minute = now - today.tm_sec;
    std::time_t best = 0;
    // A period that began yesterday may still have runs today.
    for (int day = -1; day <= 1; ++day) {
        std::tm t = today;
        t.tm_mday += day;
        t.tm_hour = 0;
        // mktime normalises the fields: minute 540 of hour 0 becomes 9:00, and a day of 0 or 32
        // moves into the neighbouring month. The -1 below lets it work out daylight saving for
        // that date.
        t.tm_min = held_to_day(s.start);
        t.tm_sec = 0;
        t.tm_isdst = -1;
        const std::time_t period_start = std::mktime(&t);
        for (int offset : run_offsets(s)) {
            const std::time_t at = period_start + static_cast<std::time_t>(offset) * 60;
            if (at >= minute && (best == 0 || at < best)) best = at;
        }
    }
    return best;
}

bool read_link_schedule(Schedule* out)
{
    std::uint8_t* block = find_link_block();
    if (block == nullptr || link_word(block, link_off_updating) != 0) return false;
    const std::uint8_t* record = link_record(block, link_off_schedule, schedule_record_size);
    if (record == nullptr) return false;
    ScheduleRecord r;
    // Decoded only after the checks above, so out is untouched when false is returned.
    decode_schedule_record(record, &r);
    out->start = r.start;
    out->end = r.end;
    out->interval = r.interval;
    out->command = r.command;
    return true;
}

std::string run_line(const Schedule& s, std::string* note)
{
    note->clear();
    BatchLine line;
    if (split_batch_line(s.command, &line) == 0 && engine_program_for(line.program) != nullptr) return s.command;
    if (s.command.find_first_not_of(" \t") == std::string::npos)
        *note = "no automatic command was handed over: the automatic run";
    else
        *note = "the automatic command \"" + s.command + "\" names no engine: the automatic run";
    return automatic_run_line;
}

std::string clock_text(int minutes)
{
    minutes = held_to_day(minutes);
    int hour = minutes / 60;
    const char suffix = hour < 12 ? 'a' : 'p';
    hour %= 12;
    // Noon and midnight both leave 0 here: 0 gives "12:00a", 720 gives "12:00p" and 780 gives
    // "1:00p".
    if (hour == 0) hour = 12;
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d%c", hour, minutes % 60, suffix);
    return text;
}
