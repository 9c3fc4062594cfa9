// VIDUZED /j: the catalog entries of the mounted volume rebuilt from its
// members where the catalogs lack them, through the same file set commit
// that ovx2tape uses.
#include "engines/viduzed/journal_tape.h"

#include <cstdio>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/file_sets.h"
#include "catalog/journal_records.h"
#include "engines/common/engine_workstation.h"
#include "engines/common/tape_library.h"
#include "engines/common/volume.h"
#include "engines/common/volume_error.h"
#include "engines/common/progress.h"

namespace {

// The members of one file set as the volume holds them.
struct MemberSet {
    // Drive, number, written time and kind together tell one set from the next while the members
    // are read; the type is not compared.
    std::int32_t drive = 0;
    std::int32_t number = 0;
    std::int32_t written = 0;
    // Stays 0 when the member carries no type; kind_of then takes the incremental type of its
    // kind.
    std::int16_t type = 0;
    CopyKind kind = CopyKind::save;
    std::vector<FileSetCopy> copies;
};

// Gives the fallback for a missing value and for one that stol rejects: "120" gives 120, while
// "abc" or a number too large for a long gives the fallback.
std::int32_t extra_number(const MemberHeader& h, const char* name, std::int32_t fallback) {
    const std::string* v = h.extra_value(name);
    if (!v) return fallback;
    try {
        return static_cast<std::int32_t>(std::stol(*v));
    } catch (...) {
        return fallback;
    }
}

// The counterpart of set_kind in ovx2tape, starting from the kind stored in the members, so that a
// rebuilt set is recorded as the first run would have done, migrations apart.
FileSetKind kind_of(const MemberSet& s) {
    switch (s.kind) {
    case CopyKind::checkpoint: return checkpoint_kind(s.type ? s.type : set_type_incremental_checkpoint);
    case CopyKind::export_copy: return export_kind();
    case CopyKind::migrate: {
        // Whether each file is still a phantom is not the volume's to say:
        // the copies are recorded, the files' state is left as it is.
        FileSetKind k = migrate_kind();
        k.migrated = false;
        return k;
    }
    default: return save_kind(s.type ? s.type : set_type_incremental_save);
    }
}

// "C:\DIR\NAME" into the directory and the name; false for another form.
bool split_dos_path(const std::string& path, FileSetCopy* c) {
    if (path.size() < 4 || path[1] != ':' || path[2] != '\\') return false;
    const std::size_t cut = path.rfind('\\');
    // In "C:\DIR\NAME" the last backslash is at 6, which gives "\DIR" and "NAME". In "C:\NAME" it
    // is at 2, and the directory is the root "\". "C:\DIR\" leaves an empty name and is refused.
    c->dir = cut == 2 ? "\\" : path.substr(2, cut - 2);
    c->name = path.substr(cut + 1);
    return !c->name.empty();
}

int read_member_sets(const VolumeLocation& where, std::vector<MemberSet>* out) {
    VolumeReader reader;
    if (int r = reader.open(where)) return r;
    MemberHeader h;
    int r;
    // The reader gives 0 for a member and 1 at the end of the volume; any other value is a
    // failure, and the return below passes it on.
    while ((r = reader.next(&h)) == 0) {
        if (h.kind == CopyKind::label || h.kind == CopyKind::other) continue;
        FileSetCopy c;
        if (!split_dos_path(h.dos_path, &c)) continue;
        c.attributes = h.attributes;
        c.modified = static_cast<std::int32_t>(h.modified);
        c.size = h.size;
        const std::int32_t written = extra_number(h, "written", static_cast<std::int32_t>(h.modified));
        // A member is compared with the last set alone, so this relies on the members of a set
        // lying next to each other, as write_file_set adds them.
        if (out->empty() || out->back().drive != h.drive || out->back().number != h.file_set ||
            out->back().written != written || out->back().kind != h.kind) {
            MemberSet s;
            s.drive = h.drive;
            s.number = h.file_set;
            s.written = written;
            s.kind = h.kind;
            s.type = static_cast<std::int16_t>(extra_number(h, "type", 0));
            out->push_back(s);
        }
        out->back().copies.push_back(std::move(c));
    }
    return r == 1 ? 0 : r;
}

}  // namespace

int journal_tape(const EngineArgs& args) {
    Progress progress(engine_program(), "Journal tape");
    progress.set_quiet(args.quiet);
    VolumeLocation where;
    if (mounted_volume(nullptr, &where) != 0) {
        progress.note(volume_error_text(), true);
        return engine_exit_failed;
    }
    std::vector<MemberSet> sets;
    // A volume that cannot be read to its end rebuilds nothing: the sets found before the failure
    // are dropped and the catalog is not touched.
    if (read_member_sets(where, &sets) != 0) {
        progress.note(volume_error_text(), true);
        return engine_exit_failed;
    }
    FileSetVolume volume;
    volume.name = where.name;
    VolumeSpace space;
    if (volume_space(where, &space) == 0) volume.capacity = clamp_to_record(space.capacity);
    VolumeRecord record;
    // Made before the sets, which are recorded under this volume, and made even when the volume
    // holds no sets.
    if (!find_or_make_volume(volume, &record)) {
        progress.note("the catalog cannot record volume " + where.name, true);
        return engine_exit_failed;
    }
    int rebuilt = 0, present = 0, failed = 0;
    for (const MemberSet& s : sets) {
        // Sets may belong to different drives, so the drive is chosen again for each one. A drive
        // without a history costs its own sets and the others go on.
        if (!use_drive_record(s.drive)) {
            progress.note("drive number " + std::to_string(s.drive) + " of file set " + std::to_string(s.number) +
                              " has no Archive History here; its " + std::to_string(s.copies.size()) +
                              " copies are left out",
                          true);
            ++failed;
            continue;
        }
        FileSetRecord known;
        std::int16_t number = static_cast<std::int16_t>(s.number);
        if (read_file_set(number, &known)) {
            // The number alone proves nothing, as it may have been used again. Volume and written
            // time must agree as well before the set counts as present, which lets a second /j run
            // skip what the first one recorded.
            if (known.volume == where.name && known.written == s.written) {
                ++present;
                continue;
            }
            number = 0;  // the number went to another set: the lost one takes a new one
        }
        // No file data moves here; the loop only feeds the progress with each copy's name and
        // size. The root's "\" is left out so that the path does not get two backslashes.
        for (const FileSetCopy& c : s.copies) {
            progress.begin_file(std::string(1, drive_record().letter) + ":" + (c.dir == "\\" ? "" : c.dir) + "\\" +
                                    c.name,
                                c.size);
            progress.advance(c.size);
            progress.end_file(true);
        }
        RecordedSet done;
        // A set that cannot be recorded is counted and the next one is tried; the sets recorded
        // before it stay.
        if (!record_file_set(volume, kind_of(s), number, s.written, s.copies, &done)) {
            progress.note("file set " + std::to_string(s.number) + " could not be recorded", true);
            ++failed;
            continue;
        }
        ++rebuilt;
        progress.note("file set " + std::to_string(s.number) + " of drive " + drive_record().letter +
                      " recorded as " + done.name);
    }
    progress.summary(" on " + where.name + ": " + std::to_string(rebuilt) + " file sets rebuilt, " +
                     std::to_string(present) + " already recorded");
    // Counts sets, not files: a single set left out or not recorded makes the exit status partial.
    return failed ? engine_exit_partial : engine_exit_ok;
}
