// Reading one volume of a restore and writing the files it holds.
#include "engines/ovx2disk/restore_session.h"

#include <unistd.h>

#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/file_copies.h"
#include "catalog/file_sets.h"
#include "engines/common/engine_console.h"
#include "engines/common/volume_error.h"
#include "engines/ovx2disk/restore_catalog.h"
#include "engines/ovx2disk/volume_pipe.h"

// With a tape drive the answer is yes for any name, without looking at the tape; open_volume
// checks the label later. In a library the file must also be readable by this process, so one
// without read permission counts as missing.
bool RestoreSession::volume_at_hand(const std::string& name, VolumeLocation* where)
{
    std::string device;
    if (tape_device(&device)) {
        where->name = name;
        where->path = device;
        where->device = true;
        return true;
    }
    if (library_volume(name, where) != 0) return false;
    return ::access(where->path.c_str(), R_OK) == 0;
}

// A static function because pick_volumes takes a plain function pointer; the context must be the
// session itself.
bool RestoreSession::volume_available(const std::string& name, void* session)
{
    VolumeLocation where;
    return static_cast<RestoreSession*>(session)->volume_at_hand(name, &where);
}

bool RestoreSession::open_volume(const std::string& name, VolumeReader* reader)
{
    VolumeLocation where;
    if (!volume_at_hand(name, &where)) {
        std::string dir;
        tape_library_dir(&dir);
        fail_file(name, "volume " + name + " is not in the tape library " + dir);
        return false;
    }
    // A library volume gets one try, as the same file would only fail again. Only a tape device
    // comes round, so that another tape can be put in. On true the reader is left open for the
    // caller.
    for (;;) {
        if (where.device &&
            !ask_yes_no("ovx2disk: insert volume " + name + " in " + where.path + "; is it in the drive?", args_.yes))
            return false;
        const int rc = reader->open(where);
        if (rc != 0) {
            fail_file(name, "volume " + name + " cannot be read: " + volume_error_text());
            if (!where.device) return false;
        } else if (upper_text(reader->label().name) != upper_text(name)) {
            // The volume opened but is the wrong one, so it is closed before another is tried.
            reader->close();
            fail_file(name, "the volume in " + where.path + " is " + reader->label().name + ", not " + name);
            if (!where.device || args_.yes) return false;
        } else {
            return true;
        }
    }
}

// True means that writer_ has a new file under way and progress has begun it. On false read_volume
// throws the member's data away, and the reason has already been dealt with here or in may_write.
bool RestoreSession::start_item(const std::string& volume, const RestoreItem& item, const MemberHeader& member)
{
    const std::string target = target_of(item);
    if (retrieve_) {
        // The first source to claim a target keeps it. With "\A\X.TXT" and "\B\X.TXT" both going
        // to "D:\OLD\X.TXT", the second is refused rather than written over the first. The key is
        // in upper case because DOS names do not differ by case.
        auto [at, fresh] = retrieved_names_.emplace(upper_text(target), item.path);
        if (!fresh) {
            fail_file(volume, drive_path(item.path) + " is not retrieved: " + drive_path(at->second) +
                                  " was retrieved as " + target + " in this run");
            return false;
        }
    }
    const RestoreCandidate& chosen = item.candidates[item.chosen];
    // Checked before anything is made on the disk: a header of 1200 bytes against a history of
    // 1300 is refused. Header sizes from 0xFFFFFFFF up are not compared.
    if (member.size < 0xFFFFFFFFu && member.size != chosen.copy.size) {
        fail_file(volume, target + " is not restored: the copy on " + volume + " holds " +
                              std::to_string(member.size) + " bytes, the Archive History says " +
                              std::to_string(chosen.copy.size));
        return false;
    }
    RestoreTarget t;
    t.dos_path = target;
    t.packed = member.packed;
    t.attributes = member.attributes;
    // The new file is made first: making it finds what stands at the place.
    std::string why;
    const RestoreOutcome made = writer_.begin(t, &why);
    // Nothing stands at the target, so there is no question to ask and the writer is given an
    // empty sighting.
    if (made == RestoreOutcome::restored && !writer_.replaces()) {
        writer_.saw(PlaceSeen());
    } else if (made == RestoreOutcome::restored || made == RestoreOutcome::place_read_only) {
        // Something stands there: the settings decide, and only a file that
        // is to be replaced and cannot be is a failure.
        PlaceSeen seen;
        // When begin succeeded the writer itself looks at the place; when the place was read-only
        // it is looked at by its path.
        const bool looked = made == RestoreOutcome::restored ? writer_.look(&seen) : look_at_place(target, &seen);
        if (!looked) {
            writer_.abandon();
            fail_file(volume, target + " cannot be written: its drive or directory cannot be reached");
            return false;
        }
        if (!may_write(item, target, seen.state, member)) {
            writer_.abandon();
            return false;
        }
        // Reported only after may_write agreed to the replacement, so a read-only file that the
        // settings keep is not counted as failed.
        if (made != RestoreOutcome::restored) {
            fail_file(volume, why);
            return false;
        }
        writer_.saw(seen);
    } else {
        fail_file(volume, why);
        return false;
    }
    // Begun after the last refusal, so each begin_file has its end_file in end_item or in the
    // write failure of read_volume.
    progress_.begin_file(target, member.size);
    return true;
}

void RestoreSession::end_item(const std::string& volume, const RestoreItem& item, int code, const std::string& text)
{
    const std::string target = target_of(item);
    // A failed copy is abandoned before finish is reached, so data that did not match its checksum
    // is not put in place as the restored file.
    if (code != 0) {
        writer_.abandon();
        progress_.end_file(false);
        fail_file(volume, target + (code == volume_checksum ? " was not restored: its copy does not match its checksum"
                                                            : " was not restored: " + text));
        return;
    }
    std::string why;
    const RestoreOutcome outcome = writer_.finish(&why);
    progress_.end_file(outcome == RestoreOutcome::restored);
    if (outcome != RestoreOutcome::restored) {
        fail_file(volume, why);
        return;
    }
    ++restored_;
    // Only a file back in its own place stops being migrated; a retrieve elsewhere leaves the
    // record as it is. If the record cannot be changed, the file still counts as restored, but the
    // run ends as partial.
    if (!retrieve_ && file_state_value(item.record) == file_state_migrated) {
        const std::size_t slash = item.path.rfind('\\');
        const std::string dir = slash == 0 ? "\\" : item.path.substr(0, slash);
        if (!clear_migrated(dir.c_str(), item.name.c_str()))
            fail_file(volume, target + " is back on the disk, but its file record still says it is migrated");
    }
}

void RestoreSession::read_volume(const std::string& name, RestorePlan* plan)
{
    std::vector<RestoreItem*> items = items_on_volume(plan, name);
    VolumeReader reader;
    if (!open_volume(name, &reader)) {
        // Every item is reported by name, on top of what open_volume said about the volume.
        for (RestoreItem* item : items)
            fail_file(name, target_of(*item) + " is not restored: volume " + name + " is missing");
        return;
    }
    ++volumes_read_;
    const int restored_before = restored_;
    const std::int32_t drive = drive_record().number;
    std::map<MemberKey, void*> wanted;
    // The key has to match what member_key builds from a header: the drive number, the file set
    // and the path in upper case. The file set keeps apart two versions of one path on the same
    // volume.
    for (RestoreItem* item : items)
        wanted[{drive, item->candidates[item->chosen].copy.file_set, upper_text(item->path)}] = item;
    // From here the pipe's thread owns the reader. The pipe is declared after it and so is
    // destroyed first, which joins the thread while the reader still exists.
    VolumePipe pipe(&reader, std::move(wanted));
    PipeMessage m;
    bool writing = false;  // the current member goes to a file
    bool stopping = false;
    std::string why;
    while (pipe.next(&m)) {
        // After a stop the loop goes on taking messages until volume_end, but starts no further
        // file.
        if (restore_stop_asked() && !stopping) {
            stopping = true;
            pipe.stop();
        }
        RestoreItem* item = static_cast<RestoreItem*>(m.wanted);
        switch (m.kind) {
        case PipeMessage::member: writing = !stopping && start_item(name, *item, m.header); break;
        case PipeMessage::data:
            // Clearing writing makes the rest of the member's data pass by unwritten and skips
            // end_item, so the failure is reported once.
            if (writing && writer_.write(pipe.chunk(m.chunk), m.size, &why) != RestoreOutcome::restored) {
                writing = false;
                progress_.end_file(false);
                fail_file(name, why);
            }
            if (writing) progress_.advance(m.size);
            // Given back even when the data was not wanted; otherwise the reader thread would run
            // out of chunks and wait for good.
            pipe.release(m.chunk);
            break;
        case PipeMessage::member_end:
            // A file whose data a stop cut short is dropped.
            if (writing) end_item(name, *item, stopping ? volume_usage : m.code, stopping ? "the restore was stopped" : m.text);
            writing = false;
            break;
        case PipeMessage::volume_end:
            if (m.code != 0 && !stopping) fail_file(name, "volume " + name + " cannot be read on: " + m.text);
            break;
        }
    }
    // The loop has taken volume_end, so the thread no longer touches the map. After a stop the
    // members left in it were merely not reached, and calling them absent would be wrong.
    if (!stopping)
        for (const auto& entry : pipe.not_found())
            fail_file(name, target_of(*static_cast<RestoreItem*>(entry.second)) +
                                " is not restored: its copy is not on volume " + name);
    // The time is recorded only if this volume gave back at least one file; failing to record it
    // is noted but not counted.
    if (restored_ > restored_before && !note_volume_retrieved(name, std::time(nullptr)))
        progress_.note("the last retrieve time of " + name + " is not recorded", true);
}

