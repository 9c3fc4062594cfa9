// One drive's file set: the copies onto the volume, then the catalog update,
// then, for a migration, the phantoms.
#include <fcntl.h>

#include "catalog/catalog.h"
#include "engines/common/volume_error.h"
#include "mark_archived.h"
#include "platform/dos/dos_time.h"
#include "tape_run.h"

namespace {

// Writes a list of candidates as one file set and brings the catalog and the disk into line with
// it. write_file_set takes one set number and one time, which copy_file puts into each member and
// which the catalog record repeats, so the two can be matched later. Files that were copied are
// collected, synced to the volume and recorded in one step. After that a save marks its files
// archived, and a migration empties or removes them through leave_phantom.
CopyKind copy_kind(TapeAction action) {
    switch (action) {
    case TapeAction::checkpoint: return CopyKind::checkpoint;
    case TapeAction::migrate: return CopyKind::migrate;
    case TapeAction::export_copy: return CopyKind::export_copy;
    default: return CopyKind::save;
    }
}

// Checkpoints and saves come in several types, so the type picks their kind; migrate and export
// have one kind each and ignore it.
FileSetKind set_kind(TapeAction action, std::int16_t type) {
    switch (action) {
    case TapeAction::checkpoint: return checkpoint_kind(type);
    case TapeAction::migrate: return migrate_kind();
    case TapeAction::export_copy: return export_kind();
    default: return save_kind(type);
    }
}

// The writer hands back the context given to on_progress, so that pointer must be a Progress that
// lives as long as the writer may call this.
void count_progress(std::uint64_t bytes, void* context) { static_cast<Progress*>(context)->advance(bytes); }

// Copies one file onto the volume: 0, or the volume's failure. The set's
// written time and type travel with each member, so that the set can be
// recorded again from the volume alone (VIDUZED /j).
int copy_file(const Candidate& c, TapeAction action, std::int16_t type, std::int16_t set, std::int32_t written,
              VolumeWriter& writer, MemberHeader* header) {
    int fd = dos_open(c.dos_path.c_str(), O_RDONLY);
    if (fd < 0) return volume_fail(volume_io, c.dos_path + ": the file cannot be read");
    header->kind = copy_kind(action);
    header->dos_path = c.dos_path;
    // Attributes, time and size come from the candidate's earlier stat, the same size and time
    // that leave_phantom and mark_archived later compare the file with.
    header->attributes = c.stat.attributes;
    header->packed = c.stat.packed;
    header->modified = c.stat.mtime;
    header->size = c.stat.size;
    header->file_set = set;
    // The drive goes in by number, not letter; journal_tape finds the drive's history again by
    // this number.
    header->drive = drive_record().number;
    header->extra = {{"written", std::to_string(written)}, {"type", std::to_string(type)}};
    int r = writer.add(header, fd);
    dos_close(fd);
    return r;
}

// The file left as a phantom (zero length, the seconds field 31) or removed,
// when it is still the version that was copied. False when it was left whole.
bool leave_phantom(const Candidate& c, std::string* why) {
    // The whole set was written, synced and recorded since the copy was made, so the file is
    // looked at again before its data is given up.
    DosStat now;
    if (dos_stat(c.dos_path.c_str(), &now) != 0) {
        *why = "the file is gone";
        return false;
    }
    if (now.size != c.stat.size || now.packed != c.stat.packed) {
        *why = "the file changed after it was copied; it stays on the disk";
        return false;
    }
    const bool read_only = (now.attributes & DA_READONLY) != 0;
    // The attribute has to go before the file can be opened for writing or removed; it is put back
    // below, also when that step failed.
    if (read_only && dos_set_attributes(c.dos_path.c_str(), now.attributes & ~DA_READONLY) != 0) {
        *why = "the file's read-only attribute cannot be cleared";
        return false;
    }
    bool ok;
    if (config_record().leave_phantom == 'y') {
        int fd = dos_open(c.dos_path.c_str(), O_RDWR);
        // The time is set after the truncation, which may itself change it. The low five bits of a
        // packed DOS time count two-second steps, so 31 would mean 62 seconds, which no real time
        // has: a time word of 0x5A21 becomes 0x5A3F.
        ok = fd >= 0 && dos_truncate(fd, 0) == 0 && dos_set_file_time(fd, (now.packed & ~0x1Fu) | 31u) == 0;
        if (fd >= 0) dos_close(fd);
        if (!ok) *why = "the phantom cannot be made";
    } else {
        ok = dos_unlink(c.dos_path.c_str()) == 0;
        if (!ok) *why = "the file cannot be removed";
    }
    if (read_only) dos_set_attributes(c.dos_path.c_str(), now.attributes);
    return ok;
}

}  // namespace

SetResult write_file_set(char drive, TapeAction action, std::int16_t type, const std::vector<Candidate>& files,
                         const VolumeLocation& where, VolumeWriter& writer, Progress& progress) {
    SetResult result;
    // Returning here means that a drive with nothing to write uses up no set number.
    if (files.empty()) return result;
    const std::int16_t number = next_file_set_number();
    const std::int32_t written = static_cast<std::int32_t>(std::time(nullptr));
    writer.on_progress(count_progress, &progress);

    std::vector<FileSetCopy> copies;
    // Points into files, in step with copies, so the later passes touch just the files whose copy
    // succeeded.
    std::vector<const Candidate*> taken;
    for (const Candidate& c : files) {
        progress.begin_file(c.dos_path, c.stat.size);
        MemberHeader header;
        int r = copy_file(c, action, type, number, written, writer, &header);
        // Nothing more will fit, so the loop ends, but the copies already made are still synced
        // and recorded below.
        if (r == volume_full) {
            progress.end_file(false);
            result.volume_full = true;
            log_failure(progress, std::string(tape_action_name(action)) + " " + c.dos_path + ": " + volume_error_text());
            break;
        }
        if (r != 0) {
            progress.end_file(false);
            ++result.failed;
            log_failure(progress, std::string(tape_action_name(action)) + " " + c.dos_path + ": " + volume_error_text());
            // A source file that cannot be opened is reported as volume_io too. While the writer
            // is still open the next file is tried; once it has closed, the run ends.
            if (r == volume_io && !writer.is_open()) {
                result.stopped = true;
                break;
            }
            continue;
        }
        progress.end_file(true);
        FileSetCopy copy;
        copy.dir = c.dir;
        copy.name = c.name;
        copy.attributes = c.stat.attributes;
        copy.modified = static_cast<std::int32_t>(c.stat.mtime);
        copy.size = c.stat.size;
        copies.push_back(std::move(copy));
        taken.push_back(&c);
    }
    // Assigned, not added, because the difference already holds the earlier failures. Of ten files
    // with six copied, one unreadable and the eighth hitting the end, four count as failed: those
    // two and the two never tried.
    if (result.volume_full) result.failed = static_cast<int>(files.size() - copies.size());
    if (copies.empty()) return result;

    // The copies are durable on the volume before the catalog counts them.
    if (writer.sync() != 0) {
        log_failure(progress, std::string(tape_action_name(action)) + ": " + volume_error_text());
        // Without a catalog entry the copies count for nothing, so the whole set is added to the
        // failures.
        result.failed += static_cast<int>(copies.size());
        result.stopped = true;
        return result;
    }
    FileSetVolume volume;
    volume.name = writer.label().name;
    volume.formatted = static_cast<std::int32_t>(writer.label().formatted);
    VolumeSpace space;
    if (volume_space(where, &space) == 0)
        volume.capacity = clamp_to_record(space.capacity);
    set_processing_status(status_engine_update);
    const bool recorded = record_file_set(volume, set_kind(action, type), number, written, copies, &result.set);
    // Set back before the result is looked at, so a failed recording does not leave the update
    // status standing.
    set_processing_status(status_done);
    if (!recorded) {
        log_failure(progress, std::string(tape_action_name(action)) + ": the catalog could not record file set " +
                                  std::to_string(number) + " of drive " + drive + "; its copies stay uncounted");
        result.failed += static_cast<int>(copies.size());
        result.stopped = true;
        return result;
    }
    result.written = static_cast<int>(copies.size());
    result.bytes = result.set.bytes;

    // A permanent copy archives the file; a checkpoint or an export does not.
    if (action == TapeAction::save) {
        for (const Candidate* c : taken) mark_archived(c->dos_path, c->stat.size, c->stat.packed, written);
    }
    if (action == TapeAction::migrate) {
        for (const Candidate* c : taken) {
            std::string why;
            if (leave_phantom(*c, &why)) {
                // The file is now empty with the seconds field at 31, so those values are passed;
                // the candidate's own would no longer match. For a file that was removed the stat
                // fails and the call does nothing.
                mark_archived(c->dos_path, 0, (c->stat.packed & ~0x1Fu) | 31u, written);
                continue;
            }
            // The catalog must not call a whole file migrated.
            clear_migrated(c->dir.c_str(), c->name.c_str());
            log_failure(progress, "Migrate " + c->dos_path + ": " + why);
            // The copy stays counted in written, so one file can add to both numbers.
            ++result.failed;
        }
    }
    return result;
}
