/*
 * Turns the configuration byte into a setting, and the setting plus what stands at the place into
 * one decision. Nothing here touches the disk or keeps state, so the caller looks at the place
 * first and acts on the answer itself.
 */
#include "engines/ovx2disk/overwrite.h"

OverwriteSetting overwrite_setting(char byte)
{
    switch (byte) {
    case 'o': return OverwriteSetting::older;
    case 'n': return OverwriteSetting::never;
    case 'a':
    case 'y': return OverwriteSetting::always;
    default: return OverwriteSetting::prompt;
    }
}

const char* overwrite_setting_text(OverwriteSetting setting)
{
    switch (setting) {
    case OverwriteSetting::older: return "OLDER";
    case OverwriteSetting::never: return "NEVER";
    case OverwriteSetting::always: return "ALWAYS";
    case OverwriteSetting::prompt: break;
    }
    return "PROMPT";
}

PlaceDecision place_decision(OverwriteSetting setting, const PlaceState& place, std::time_t copy_modified,
                             bool restoring, std::time_t tagged_at)
{
    if (!place.exists) return PlaceDecision::write;
    if (place.directory) return PlaceDecision::directory;
    if (place.phantom && restoring) return PlaceDecision::write;
    // The comparison is strict, and tagged_at 0 switches it off. Under OLDER, with a copy of time
    // 300 and a tag at 100, a place modified at 200 gives changed, while one modified at 300 gives
    // keep_newer.
    const bool changed = tagged_at != 0 && place.modified > tagged_at;
    switch (setting) {
    case OverwriteSetting::never: return PlaceDecision::keep;
    case OverwriteSetting::older:
        if (place.modified >= copy_modified) return PlaceDecision::keep_newer;
        return changed ? PlaceDecision::changed : PlaceDecision::write;
    case OverwriteSetting::always: return changed ? PlaceDecision::changed : PlaceDecision::write;
    case OverwriteSetting::prompt: break;
    }
    return PlaceDecision::ask;
}
