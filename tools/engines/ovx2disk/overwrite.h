// Whether a file read back may take the place of what stands on the disk:
// the configuration's "Overwrite File:" (offset 247), and the cases that no
// setting overrides.
#pragma once

#include <cstdint>
#include <ctime>

enum class OverwriteSetting { prompt, older, never, always };

// "p" PROMPT, "o" OLDER, "n" NEVER, "a" (or "y") ALWAYS; any other byte PROMPT.
OverwriteSetting overwrite_setting(char byte);
const char* overwrite_setting_text(OverwriteSetting setting);  // "PROMPT", ...

// What stands at the place a file is to be written.
struct PlaceState {
    bool exists = false;
    bool directory = false;
    bool phantom = false;        // size 0, seconds field 31: left by a migration
    std::time_t modified = 0;    // its DOS date and time, as a time value
    std::uint64_t size = 0;
};

enum class PlaceDecision {
    write,       // nothing there, a phantom to replace, or the setting says so
    keep,        // the setting keeps what is there
    ask,         // PROMPT: the user decides
    keep_newer,  // OLDER: what is there is as new as the copy or newer
    changed,     // changed on the disk since the files were tagged: kept
    directory,   // a directory stands there: never replaced
};

// restoring: the file goes back to where it came from (a phantom there is
// the file's own and is always replaced); tagged_at: when the command file
// was written (0 for a whole drive): a file modified after it changed since
// it was tagged and is kept, whatever the setting, unless the user is asked.
PlaceDecision place_decision(OverwriteSetting setting, const PlaceState& place, std::time_t copy_modified,
                             bool restoring, std::time_t tagged_at);
