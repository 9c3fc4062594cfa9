// count_volume_copies and forget_volume.
#include "catalog/forget_volume.h"

#include <cstdio>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/catalog_keys.h"
#include "catalog/catalog_write.h"
#include "catalog/dir_numbers.h"
#include "catalog/file_copies.h"
#include "catalog/journal_records.h"
#include "catalog/processing_status.h"
#include "catalog/volume_records.h"
#include "platform/isam/isam.h"

namespace {

// The volume being forgotten.
VolumeRecord volume;
std::uint32_t volume_position = 0;
char volume_name[13] = {};

// The file pass commits every 1024 changed files or 4096 file records: each
// commit reaches the disk (a sync), so fewer and larger ones forget a tape
// of 100,000 copies several times faster; a kill undoes at most one.
constexpr int files_per_write = 1024;
constexpr int records_per_write = 4096;

// The file sets of this drive on the volume, from its volume contents entries.
std::vector<VolumeContents> entries_of_drive(int drive)
{
    std::vector<VolumeContents> all, mine;
    read_volume_contents_of(volume.number, &all);
    for (const VolumeContents& e : all)
        if (e.drive == drive) mine.push_back(e);
    return mine;
}

void back_to(char letter)
{
    if (letter) select_history_drive(letter, 0);
}

void write_copy(std::uint32_t pos, const CopyRecord& copy)
{
    std::uint8_t bytes[copy_record_size];
    encode_copy_record(copy, bytes);
    check_isam(isam_write_record(file_copies, pos, bytes));
}

// One chain of a file record: the copies on the volume unlinked and freed.
// slot_bit is 0 when the volume has no slot. True when a copy was removed.
bool forget_in_chain(std::uint32_t* head, std::int32_t* time, std::uint16_t* slots, std::int16_t* save_copies,
                     std::uint16_t slot_bit, const std::unordered_set<std::int16_t>& sets)
{
    bool changed = false;
    CopyChain walk(*head);
    CopyRecord copy, kept;
    std::uint32_t pos = 0, kept_pos = 0;
    while (walk.next(&copy, &pos)) {
        if (sets.count(copy.file_set) == 0) {
            kept = copy;
            kept_pos = pos;
            continue;
        }
        if (kept_pos != 0) {
            kept.next = copy.next;
            write_copy(kept_pos, kept);
        } else {
            *head = copy.next;
            *time = 0;
        }
        *slots = static_cast<std::uint16_t>(*slots & ~slot_bit);
        if (save_copies && *save_copies > 0) --*save_copies;
        check_isam(isam_free_record(file_copies, pos));
        changed = true;
    }
    return changed;
}

void retime(std::uint32_t head, std::int32_t* time)
{
    CopyRecord copy;
    if (head != 0 && newest_copy(head, &copy)) *time = copy.modified;
}

// The file pass over one drive's file records. 1 done, 0 stopped, -1 failed.
int file_pass(const std::unordered_set<std::int16_t>& sets, std::uint16_t slot_bit, ForgetStop stop)
{
    std::uint8_t key[key_file_size] = {}, found[key_file_size];
    bool first = true;
    for (;;) {
        CatalogWrite write({file_copies, file_file_records, file_history_index});
        if (!write.ready()) return -1;
        int changed = 0, visited = 0;
        bool stopped = false, ended = false;
        while (changed < files_per_write && visited < records_per_write) {
            if (stop && stop()) {
                stopped = true;
                break;
            }
            const IsamPos pos = first ? isam_first_key(key_file, found) : isam_find_gt(key_file, key, found);
            first = false;
            if (pos == 0) {
                check_isam(isam_error());
                ended = true;
                break;
            }
            std::memcpy(key, found, sizeof key);
            ++visited;
            std::uint8_t bytes[file_record_size];
            check_isam(isam_read_record(file_file_records, pos, bytes));
            FileRecord record;
            decode_file_record(bytes, &record);
            if (record.checkpoint_chain == 0 && record.save_chain == 0) continue;
            bool removed = forget_in_chain(&record.checkpoint_chain, &record.last_checkpoint,
                                           &record.checkpoint_slots, nullptr, slot_bit, sets);
            removed |= forget_in_chain(&record.save_chain, &record.last_save, &record.save_slots,
                                       &record.save_copies, slot_bit, sets);
            if (!removed) continue;
            retime(record.checkpoint_chain, &record.last_checkpoint);
            retime(record.save_chain, &record.last_save);
            encode_file_record(record, bytes);
            check_isam(isam_write_record(file_file_records, pos, bytes));
            ++changed;
        }
        if (!write.finish()) return -1;
        if (stopped) return 0;
        if (ended) return 1;
    }
}

// The drive's file sets on the volume: those its volume contents entries
// name, then any other whose volume name is the volume's. Collected before
// anything is deleted.
bool remove_file_sets(const std::vector<VolumeContents>& entries)
{
    std::vector<std::int16_t> doomed;
    for (const VolumeContents& e : entries) doomed.push_back(e.file_set);
    std::uint8_t key[key_file_set_size];
    for (IsamPos pos = isam_first_key(key_file_set, key); pos != 0; pos = isam_next_key(key_file_set, key)) {
        std::uint8_t bytes[file_set_record_size];
        check_isam(isam_read_record(file_file_sets, pos, bytes));
        FileSetRecord set;
        decode_file_set_record(bytes, &set);
        if (std::strncmp(set.volume, volume_name, 12) == 0) doomed.push_back(set.number);
    }
    check_isam(isam_error());
    CatalogWrite write({file_workstation, file_workstation_index, file_file_sets, file_history_index});
    if (!write.ready()) return false;
    for (const VolumeContents& e : entries) {
        std::uint8_t contents[key_volume_contents_size];
        encode_volume_contents(e, contents);
        isam_delete_unique_key(key_volume_contents, contents);
    }
    std::unordered_set<std::int16_t> gone;
    for (std::int16_t number : doomed) {
        if (!gone.insert(number).second) continue;
        number_key(static_cast<std::uint16_t>(number), key);
        const IsamPos pos = isam_delete_unique_key(key_file_set, key);
        if (pos != 0) check_isam(isam_free_record(file_file_sets, pos));
    }
    return write.finish();
}

// The slot bit of the volume and the rotation record's position (0 when the
// volume has none).
std::uint16_t rotation_of_volume(RotationRecord* rotation, std::uint32_t* position)
{
    *position = 0;
    const int length = isam_key_length(key_rotation);
    if (length <= 0) return 0;
    std::uint8_t key[64];
    rotation_key(volume.rotation_reference, length, key);
    const IsamPos pos = isam_find_equal(key_rotation, key);
    if (pos == 0) {
        check_isam(isam_error());
        return 0;
    }
    std::uint8_t bytes[rotation_record_size] = {};
    check_isam(isam_read_vrecord(file_workstation, pos, bytes, rotation_record_size));
    decode_rotation_record(bytes, rotation);
    *position = pos;
    const int slot = rotation->slot;
    return slot >= 1 && slot <= 16 ? static_cast<std::uint16_t>(1u << (slot - 1)) : 0;
}

std::uint32_t less(std::uint32_t total, std::uint32_t part) { return total > part ? total - part : 0; }

bool remove_volume_record(const RotationRecord& rotation, std::uint32_t rotation_position)
{
    CatalogWrite write({file_workstation, file_workstation_index});
    if (!write.ready()) return false;
    if (rotation_position != 0) {
        RotationRecord lowered = rotation;
        lowered.checkpoints = less(rotation.checkpoints, volume.checkpoints);
        lowered.permanent_saves = less(rotation.permanent_saves, volume.permanent_saves);
        std::uint8_t bytes[rotation_record_size];
        encode_rotation_record(lowered, bytes);
        check_isam(isam_write_vrecord(file_workstation, rotation_position, bytes, rotation_record_size));
    }
    std::uint8_t key[key_volume_name_size];
    number_key(static_cast<std::uint16_t>(volume.number), key);
    isam_delete_unique_key(key_volume, key);
    volume_name_key(volume_name, key);
    isam_delete_unique_key(key_volume_name, key);
    check_isam(isam_free_vrecord(file_workstation, volume_position));
    return write.finish();
}

}  // namespace

int count_volume_copies(const char* name, ForgetCounts* counts)
{
    *counts = ForgetCounts{};
    std::snprintf(volume_name, sizeof volume_name, "%.12s", name);
    std::uint8_t key[key_volume_name_size];
    volume_name_key(volume_name, key);
    volume_position = isam_find_equal(key_volume_name, key);
    if (volume_position == 0) {
        check_isam(isam_error());
        return 0;
    }
    std::uint8_t bytes[volume_record_size] = {};
    check_isam(isam_read_vrecord(file_workstation, volume_position, bytes, volume_record_size));
    decode_volume_record(bytes, &volume);
    const char remembered = archive_drive();
    DriveRecord drive;
    for (int k = 1; read_numbered_drive(k, &drive); ++k) {
        if (!open_drive_history(drive)) continue;
        for (const VolumeContents& e : entries_of_drive(k)) {
            FileSetRecord set;
            if (!read_file_set(e.file_set, &set)) continue;
            const std::int64_t files = static_cast<std::uint16_t>(set.files);
            if (set.name[0] == 'C')
                counts->checkpoints += files;
            else
                counts->saves += files;
        }
    }
    back_to(remembered);
    return 1;
}

int forget_volume(const char* name, ForgetStop stop)
{
    if (volume_position == 0 || std::strncmp(name, volume_name, 12) != 0) return -1;
    const char remembered = archive_drive();
    RotationRecord rotation;
    std::uint32_t rotation_position = 0;
    const std::uint16_t slot_bit = rotation_of_volume(&rotation, &rotation_position);
    DriveRecord drive;
    int result = 1;
    for (int k = 1; result == 1 && read_numbered_drive(k, &drive); ++k) {
        if (!open_drive_history(drive)) continue;
        const std::vector<VolumeContents> entries = entries_of_drive(k);
        std::unordered_set<std::int16_t> sets;
        for (const VolumeContents& e : entries) sets.insert(e.file_set);
        ProcessingStage stage(status_forget_volume);
        if (!stage.marked()) {
            result = -1;
            break;
        }
        if (!sets.empty()) result = file_pass(sets, slot_bit, stop);
        if (result != 1) break;
        if (!stage.advance(status_forget_history) || !remove_file_sets(entries)) result = -1;
    }
    if (result == 1 && !remove_volume_record(rotation, rotation_position)) result = -1;
    if (result == 1) volume_position = 0;
    back_to(remembered);
    return result;
}
