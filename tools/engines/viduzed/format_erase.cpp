// VIDUZED /f and /e: labelling the mounted volume anew, or blanking it.
#include <cstdio>
#include <ctime>
#include <string>

#include "engines/common/catalog_volume.h"
#include "engines/common/engine_console.h"
#include "engines/common/engine_workstation.h"
#include "engines/common/error_log.h"
#include "engines/common/volume.h"
#include "engines/common/volume_error.h"
#include "tape_utility.h"

namespace {

// Carries out format and erase through one function, ask_and_do, which finds the volume, asks,
// acts and reports. The question joins what contents reads from the medium with what the catalog
// counts, since the two may differ. Those catalog counts are taken before the change and used
// again after it, to tell the user how many entries have lost their copies.
std::string place(const VolumeLocation& where) {
    return where.device ? "the tape in " + where.path : "the tape library file " + where.path;
}

// What is on the volume now, in words for the question.
std::string contents(const VolumeLocation& where) {
    VolumeSurvey s;
    // Each failure is turned into words instead of ending the action, so a blank, foreign or
    // unreadable volume can still be formatted or erased after the question.
    int r = survey_volume(where, &s);
    if (r == volume_missing) return "it is not made yet";
    if (r == volume_blank) return "it is blank";
    if (r == volume_foreign) return "it holds no tape volume of this suite";
    if (r != 0) return "it cannot be read: " + volume_error_text();
    return "it holds " + std::to_string(s.copies) + " copies";
}

int ask_and_do(const EngineArgs& args, bool format) {
    VolumeLocation where;
    // The format flag doubles as make_first: formatting may create the first volume of an empty
    // library or accept a blank tape in a device, erasing may not.
    if (!find_mounted(&where, format)) return engine_exit_failed;
    CatalogVolume known;
    count_catalog_volume(where.name, &known);
    const char* verb = format ? "Format" : "Erase";
    std::string question = std::string(verb) + " volume " + (where.name.empty() ? std::string("(blank tape)") : where.name) +
                           " (" + place(where) + ")? " + contents(where) + "; the catalog knows " +
                           std::to_string(known.save_copies) + " save copies and " +
                           std::to_string(known.checkpoint_copies) + " checkpoint copies on it.";
    if (!ask_yes_no(question, args.yes)) {
        std::printf("viduzed: %s: nothing was changed\n", verb);
        return engine_exit_declined;
    }
    int r = 0;
    if (format) {
        VolumeLabel label;
        // A blank tape has no name and gets the archive's volume name number 1; a named volume
        // keeps its name, so the catalog entries still refer to it.
        label.name = where.name.empty() ? volume_name(engine_archive_id().c_str(), 1) : where.name;
        label.archive_id = engine_archive_id();
        label.formatted = std::time(nullptr);
        r = format_volume(where, label);
        where.name = label.name;
    } else {
        r = erase_volume(where);
    }
    if (r != 0) {
        std::fprintf(stderr, "viduzed: %s: %s\n", verb, volume_error_text().c_str());
        std::string log_error;
        if (append_error_log(std::string(verb) + " " + where.name + ": " + volume_error_text(), &log_error))
            std::fprintf(stderr, "viduzed: %s\n", log_error.c_str());
        return engine_exit_failed;
    }
    std::printf("viduzed: %s: volume %s is %s\n", verb, where.name.c_str(), format ? "formatted and empty" : "erased");
    // Three save and two checkpoint copies known before the change give a note about five; with
    // none known, nothing is said.
    const int lost = known.save_copies + known.checkpoint_copies;
    if (lost > 0) {
        // The catalog's entries now point at copies that are gone: the user
        // is told how to take them out, and the log keeps it.
        const std::string note = "the catalog still lists " + std::to_string(lost) + " copies on volume " + where.name +
                                 "; take them out with Utility / Forget tape";
        std::printf("viduzed: %s\n", note.c_str());
        append_error_log(std::string(verb) + " " + where.name + ": " + note);
    }
    return engine_exit_ok;
}

}  // namespace

int format_tape(const EngineArgs& args) { return ask_and_do(args, true); }
int erase_tape(const EngineArgs& args) { return ask_and_do(args, false); }
