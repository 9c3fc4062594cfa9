// VIDUZED /v: every member of the mounted volume read back and held to its
// SHA-256 and to the catalog; each mismatch goes to the error log, the
// summary to the screen.
#include <cstdio>
#include <map>
#include <string>
#include <utility>

#include "engines/common/catalog_volume.h"
#include "engines/common/engine_workstation.h"
#include "engines/common/error_log.h"
#include "engines/common/progress.h"
#include "engines/common/volume.h"
#include "engines/common/volume_error.h"
#include "tape_utility.h"

namespace {

// Carries what a mismatch report needs while verify_tape runs. The mismatch count also decides the
// exit code at the end, so a finding that should make the run partial has to go through mismatch()
// and not straight to progress.note().
struct Verify {
    VolumeLocation where;
    Progress progress{"viduzed", "Verify"};
    int mismatches = 0;
    // Set at the first failed write to the error log, so that the reason is shown once and not
    // again after each further mismatch. The mismatches themselves still reach the screen and are
    // still counted.
    bool log_failed = false;

    // One mismatch: on the screen and in the error log.
    void mismatch(const std::string& text) {
        ++mismatches;
        progress.note(text, true);
        std::string error;
        if (append_error_log("Verify " + where.name + ": " + text, &error) != 0 && !log_failed) {
            log_failed = true;
            progress.note(error, true);
        }
    }
};

// The context must be the Progress itself, as registered below with &v.progress; a pointer to the
// whole Verify would be cast wrongly.
void on_bytes(std::uint64_t n, void* context) { static_cast<Progress*>(context)->advance(n); }

std::string member_text(const MemberHeader& h) {
    return (h.dos_path.empty() ? h.member_name : h.dos_path) + " (member " + std::to_string(h.ordinal) + ")";
}

// The kinds that are counted per file set and looked up in the catalog. A member of another kind
// still has its contents verified, but takes no part in either comparison.
bool is_copy(const MemberHeader& h) {
    return h.kind == CopyKind::save || h.kind == CopyKind::checkpoint || h.kind == CopyKind::migrate ||
           h.kind == CopyKind::export_copy;
}

}  // namespace

int verify_tape(const EngineArgs& args) {
    Verify v;
    if (!find_mounted(&v.where, false)) return engine_exit_failed;
    v.progress.set_quiet(args.quiet);

    // A first pass for the progress totals only. A damaged volume is let through without totals,
    // because the reading loop below can then report where the damage lies; another error ends the
    // run here.
    VolumeSurvey survey;
    int r = survey_volume(v.where, &survey);
    if (r == 0) {
        v.progress.set_totals(static_cast<std::uint64_t>(survey.copies), survey.bytes);
    } else if (r != volume_damaged) {
        std::fprintf(stderr, "viduzed: Verify: %s\n", volume_error_text().c_str());
        append_error_log("Verify " + v.where.name + ": " + volume_error_text());
        return engine_exit_failed;
    }

    VolumeReader reader;
    if ((r = reader.open(v.where)) != 0) {
        std::fprintf(stderr, "viduzed: Verify: %s\n", volume_error_text().c_str());
        append_error_log("Verify " + v.where.name + ": " + volume_error_text());
        return engine_exit_failed;
    }
    reader.on_progress(on_bytes, &v.progress);
    CatalogCopyCheck catalog(v.where.name);
    // Members found per (drive number, file set), to hold against the
    // catalog's file set records afterwards.
    std::map<std::pair<int, int>, int> found;
    MemberHeader h;
    for (;;) {
        // 1 means the end of the volume, 0 a member in h, and other values a header that could not
        // be read.
        r = reader.next(&h);
        if (r == 1) break;
        if (r != 0) {
            // Damage in a header: nothing after it can be read as members.
            v.mismatch(volume_error_text() + "; the members after it are not verified");
            break;
        }
        v.progress.begin_file(member_text(h), h.size);
        const int checked = reader.verify();
        bool ok = checked == 0;
        if (!ok) v.mismatch(member_text(h) + ": " + volume_error_text());
        // After damage or a read error the position of the next member cannot be relied on, so the
        // loop ends. Another failed check is recorded and the loop goes on with the next member.
        if (checked == volume_damaged || checked == volume_io) {
            v.progress.end_file(false);
            break;
        }
        // Counted even when the contents failed the check: the member is there, and leaving it out
        // would report the same file again as a missing one in the file set comparison.
        if (is_copy(h)) {
            ++found[{h.drive, h.file_set}];
            std::string why;
            if (!catalog.known(h, &why)) {
                ok = false;
                v.mismatch(member_text(h) + ": not as the catalog has it: " + why);
            }
        }
        v.progress.end_file(ok);
    }
    if (reader.torn())
        v.progress.note("volume " + v.where.name +
                        " ends in a member of an interrupted run; it is not counted and the next write cuts it away");

    // The other way round: what the catalog says each file set holds.
    for (const CatalogFileSet& set : catalog_file_sets(v.where.name)) {
        // Asking count() first keeps operator[] from adding an empty entry. A set with no members
        // found compares as 0: with 12 files in the catalog and 11 on the volume, one mismatch is
        // reported for the set, not one per file.
        const int there = found.count({set.drive, set.number}) ? found[{set.drive, set.number}] : 0;
        if (there != set.files)
            v.mismatch("file set " + std::to_string(set.number) + " of drive " + std::string(1, set.letter) +
                       ": the catalog counts " + std::to_string(set.files) + " files, the volume holds " +
                       std::to_string(there));
    }

    const std::string tail = " on " + v.where.name + ": " +
                             (v.mismatches == 0 ? std::string("no mismatch")
                                                : std::to_string(v.mismatches) + (v.mismatches == 1 ? " mismatch" : " mismatches") +
                                                      (error_log_lines() > 0 ? ", see the error log " + error_log_host_path() : std::string()));
    v.progress.summary(tail);
    return v.mismatches == 0 ? engine_exit_ok : engine_exit_partial;
}
