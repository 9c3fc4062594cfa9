// When the next automatic run starts: at "Automatic Start:" and then every
// "Auto Intervals:" minutes up to "Automatic End:" (a window that passes
// midnight goes on into the next day), every day.
#pragma once

#include <ctime>

// The first start after now (local time); start, end and interval in
// minutes (interval 0: only at the start). Minutes outside 0 .. 1439 are
// taken modulo a day.
std::time_t next_automatic_run(std::time_t now, int start, int end, int interval);
