// Recording file sets: the volume, the set, the files and their copies in one
// catalog write.
#include "catalog/file_sets.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>

#include "catalog/catalog.h"
#include "catalog/catalog_keys.h"
#include "catalog/catalog_write.h"
#include "catalog/dir_numbers.h"
#include "catalog/file_copies.h"
#include "catalog/journal_records.h"
#include "catalog/name_field.h"
#include "platform/isam/isam.h"
#include "platform/le.h"

namespace {

// The largest value a 32-bit size field can hold; field32 and add32 stop here instead of wrapping
// round.
constexpr std::uint32_t field_max = 0xFFFFFFFFu;
constexpr int slot_count = 16;
constexpr int status_offset = 4;

// Clamps rather than truncates: a file of 0x100000005 bytes is stored as 0xFFFFFFFF, where a plain
// cast would store 5.
std::uint32_t field32(std::uint64_t n) { return n > field_max ? field_max : static_cast<std::uint32_t>(n); }
// The sum is formed in 64 bits before it is clamped, so 0xFFFFFFF0 + 0x20 gives 0xFFFFFFFF and not
// 0x10.
std::uint32_t add32(std::uint32_t a, std::uint64_t b) { return field32(std::uint64_t(a) + b); }

// Position 0 is the kit's sign of failure, so the error is checked only then. The caller still has
// to write the record and add its keys.
IsamPos new_fixed(int file) {
    IsamPos pos = isam_new_record(file);
    if (pos == 0) check_isam(isam_error());
    return pos;
}

IsamPos new_variable(int length) {
    IsamPos pos = isam_new_vrecord(file_workstation, length);
    if (pos == 0) check_isam(isam_error());
    return pos;
}

// Visits every entry of a key whose value begins with a 16-bit number.
template <class F>
void each_number(int keyno, F visit) {
    // The kit writes each entry's whole key here, so the buffer must hold the longest key of any
    // keyno passed in, though only the first two bytes are used.
    std::uint8_t key[64];
    for (IsamPos pos = isam_first_key(keyno, key); pos != 0; pos = isam_next_key(keyno, key))
        visit(static_cast<std::int16_t>(get_u16(key)), pos);
    // Position 0 ends the loop both at the end of the key and on a read error; this check tells
    // the two apart, so a broken read is not taken for a short list of numbers.
    check_isam(isam_error());
}

// The first number from 1 on that no entry of the key holds: one past the
// highest while that fits, else the lowest gap.
std::int16_t free_number(int keyno) {
    // An ordered set, so that the last element is the highest number. Numbers are read as signed,
    // so a stored value above 0x7FFF counts as negative.
    std::set<int> used;
    each_number(keyno, [&](std::int16_t n, IsamPos) { used.insert(n); });
    int highest = used.empty() ? 0 : *used.rbegin();
    // Gaps are left alone while there is room above: 1, 2 and 5 in use give 6, not 3. The max with
    // 0 makes the answer 1 when only negative numbers are present.
    if (highest < 0x7FFF) return static_cast<std::int16_t>(std::max(highest, 0) + 1);
    // Reached only when 0x7FFF itself is taken, so the search can stop before it: 1, 2, 4 and
    // 0x7FFF in use give 3.
    for (int n = 1; n < 0x7FFF; ++n)
        if (!used.count(n)) return static_cast<std::int16_t>(n);
    // No number is left; callers must treat 0 as a failure, not as a number.
    return 0;
}

// A volume and its rotation record together with their positions, so that record_file_set can
// change the totals in memory and write both records back in place.
struct VolumePlace {
    VolumeRecord record;
    IsamPos position = 0;
    RotationRecord rotation;
    IsamPos rotation_position = 0;
};

// 0 when no volume has that name; the error check keeps a failed search from looking like an
// absent volume, which would make place_volume create a second one.
IsamPos volume_position(const char* name) {
    std::uint8_t key[key_volume_name_size];
    volume_name_key(name, key);
    IsamPos pos = isam_find_equal(key_volume_name, key);
    check_isam(isam_error());
    return pos;
}

void read_volume_at(IsamPos pos, VolumeRecord* out) {
    std::uint8_t bytes[volume_record_size] = {};
    check_isam(isam_read_vrecord(file_workstation, pos, bytes, volume_record_size));
    decode_volume_record(bytes, out);
}

void write_volume_at(IsamPos pos, const VolumeRecord& v) {
    std::uint8_t bytes[volume_record_size];
    encode_volume_record(v, bytes);
    check_isam(isam_write_vrecord(file_workstation, pos, bytes, volume_record_size));
}

// The key length comes from the open index; the size of the reference field is used only when the
// kit gives no positive length.
void rotation_key_of(const VolumeRecord& v, std::uint8_t* key) {
    int length = isam_key_length(key_rotation);
    rotation_key(v.rotation_reference, length > 0 ? length : rotation_reference_size, key);
}

// A rotation record for the volume, in the slot its number gives (the
// numbers go round the 16 slots).
IsamPos make_rotation(const VolumeRecord& v, RotationRecord* out) {
    *out = RotationRecord();
    // The third byte of the reference is the slot that place_volume worked out. The totals start
    // from the volume's own, which matters when an older volume turns out to have no rotation
    // record.
    out->slot = v.rotation_reference[2];
    out->permanent_saves = v.permanent_saves;
    out->checkpoints = v.checkpoints;
    std::uint8_t bytes[rotation_record_size];
    encode_rotation_record(*out, bytes);
    // Keeps the raw image in memory equal to the bytes about to be written.
    std::memcpy(out->raw, bytes, rotation_record_size);
    IsamPos pos = new_variable(rotation_record_size);
    check_isam(isam_write_vrecord(file_workstation, pos, bytes, rotation_record_size));
    std::uint8_t key[64];
    rotation_key_of(v, key);
    // Added after the record is written, so the key entry refers to a filled record.
    check_isam(isam_add_key(key_rotation, key, pos, 0));
    return pos;
}

// The volume of that name with its rotation record, made when new. Inside a
// catalog write over files 1 and 7.
bool place_volume(const FileSetVolume& volume, VolumePlace* out) {
    // A volume already known keeps its record as it is: the capacity and format time passed in
    // count only for a new one.
    out->position = volume_position(volume.name.c_str());
    if (out->position != 0) {
        read_volume_at(out->position, &out->record);
    } else {
        VolumeRecord& v = out->record;
        v = VolumeRecord();
        v.number = free_number(key_volume);
        if (v.number == 0) return false;
        // Numbers 1 to 16 take slots 1 to 16, and 17 starts again at slot 1.
        int slot = (v.number - 1) % slot_count + 1;
        // The reference is the volume number, low byte first, then the slot. Volume 300 (0x012C)
        // gives 0x2C, 0x01, 12.
        v.rotation_reference[0] = static_cast<std::uint8_t>(v.number);
        v.rotation_reference[1] = static_cast<std::uint8_t>(v.number >> 8);
        v.rotation_reference[2] = static_cast<std::uint8_t>(slot);
        v.last_format = volume.formatted;
        v.capacity = volume.capacity;
        v.available = volume.capacity;
        to_name_field(volume.name.c_str(), v.name);
        out->position = new_variable(volume_record_size);
        write_volume_at(out->position, v);
        // One buffer serves both keys in turn: first the number key, then the name key, which
        // overwrites it.
        std::uint8_t key[key_volume_name_size];
        number_key(static_cast<std::uint16_t>(v.number), key);
        check_isam(isam_add_key(key_volume, key, out->position, 0));
        volume_name_key(volume.name.c_str(), key);
        check_isam(isam_add_key(key_volume_name, key, out->position, 0));
    }
    std::uint8_t key[64];
    rotation_key_of(out->record, key);
    out->rotation_position = isam_find_equal(key_rotation, key);
    check_isam(isam_error());
    // Tested for known volumes as well as new ones, so either way the caller gets a rotation
    // record with a valid position.
    if (out->rotation_position == 0) {
        out->rotation_position = make_rotation(out->record, &out->rotation);
    } else {
        std::uint8_t bytes[rotation_record_size] = {};
        check_isam(isam_read_vrecord(file_workstation, out->rotation_position, bytes, rotation_record_size));
        decode_rotation_record(bytes, &out->rotation);
    }
    return true;
}

// The directory numbers of one set: each path probed for once.
class DirCache {
public:
    // The lookup registers a directory the history lacks, so calling this changes the catalog and
    // belongs inside the catalog write. Keeping the answers is sound because a registered path
    // keeps its number.
    std::uint16_t number(const std::string& dir) {
        auto it = numbers_.find(dir);
        if (it != numbers_.end()) return it->second;
        std::uint16_t n = dir_number(dir.c_str());
        numbers_.emplace(dir, n);
        return n;
    }

private:
    std::map<std::string, std::uint16_t> numbers_;
};

// One copy into its file's record: a copy record at the head of the chain,
// and the record's times, slot bit, count and state.
void record_copy(const FileSetCopy& c, const FileSetKind& kind, std::int16_t set, std::uint16_t slot_bit,
                 std::uint16_t dir) {
    std::uint8_t key[key_file_size];
    file_key(dir, c.name.c_str(), key);
    IsamPos pos = isam_find_equal(key_file, key);
    check_isam(isam_error());
    FileRecord f;
    std::uint8_t bytes[file_record_size];
    // For a file the history does not know, f keeps its default values and the record is made at
    // the end of this function.
    if (pos != 0) {
        check_isam(isam_read_record(file_file_records, pos, bytes));
        decode_file_record(bytes, &f);
    }
    CopyRecord copy;
    copy.file_set = set;
    // Keeps only read-only, hidden and system: 0x21 (archive and read-only) is stored as 0x01.
    copy.attributes = static_cast<std::uint16_t>(c.attributes & 0x07);
    copy.modified = c.modified;
    copy.size = field32(c.size);
    const bool save = kind.side == CopySide::save;
    // The old head becomes the new copy's successor, which keeps the chain newest first. This must
    // be read before the head is replaced below.
    copy.next = save ? f.save_chain : f.checkpoint_chain;
    std::uint8_t copy_bytes[copy_record_size];
    encode_copy_record(copy, copy_bytes);
    IsamPos copy_pos = new_fixed(file_copies);
    check_isam(isam_write_record(file_copies, copy_pos, copy_bytes));
    if (save) {
        f.save_chain = copy_pos;
        f.last_save = c.modified;
        f.save_slots |= slot_bit;
        // The count stays at 0x7FFF rather than turning negative.
        if (f.save_copies < 0x7FFF) ++f.save_copies;
    } else {
        f.checkpoint_chain = copy_pos;
        f.last_checkpoint = c.modified;
        f.checkpoint_slots |= slot_bit;
    }
    // A copy taken from the disk means the file is whole there now.
    if (kind.migrated)
        f.state = static_cast<std::uint8_t>((f.state & ~0x07) | file_state_migrated);
    else if (file_state_value(f) == file_state_migrated)
        f.state = static_cast<std::uint8_t>(f.state & ~0x07);
    // The access mark is the upper half of the 32-bit time: 0x5A3C1200 gives 0x5A3C. With no
    // access time known, an existing file keeps its mark and a new one takes it from the modified
    // time.
    if (c.accessed != 0) f.access_mark = static_cast<std::uint16_t>(static_cast<std::uint32_t>(c.accessed) >> 16);
    else if (pos == 0) f.access_mark = static_cast<std::uint16_t>(static_cast<std::uint32_t>(c.modified) >> 16);
    encode_file_record(f, bytes);
    if (pos == 0) {
        pos = new_fixed(file_file_records);
        check_isam(isam_write_record(file_file_records, pos, bytes));
        // Only a new record needs a key entry; an existing one is rewritten at the same position,
        // so its entry still holds.
        check_isam(isam_add_key(key_file, key, pos, 0));
    } else {
        check_isam(isam_write_record(file_file_records, pos, bytes));
    }
}

}  // namespace

// The four values are type, chain side, migrated flag and name prefix, in the order of
// FileSetKind's fields. Only migrate_kind sets the flag, which makes record_copy mark the files as
// migrated.
FileSetKind checkpoint_kind(std::int16_t type) { return {type, CopySide::checkpoint, false, "CKPT"}; }
FileSetKind save_kind(std::int16_t type) { return {type, CopySide::save, false, "SAVE"}; }
FileSetKind migrate_kind() { return {set_type_migrate, CopySide::save, true, "MGRT"}; }
FileSetKind export_kind() { return {set_type_export, CopySide::checkpoint, false, "CXPT"}; }

// Nothing is reserved: the number stays free until record_file_set adds its key 21 entry. 0 means
// that every number is taken.
std::int16_t next_file_set_number() { return free_number(key_file_set); }

bool read_volume_numbered(std::int16_t number, VolumeRecord* out) {
    std::uint8_t key[key_volume_size];
    number_key(static_cast<std::uint16_t>(number), key);
    IsamPos pos = isam_find_equal(key_volume, key);
    check_isam(isam_error());
    if (pos == 0) return false;
    read_volume_at(pos, out);
    return true;
}

bool find_or_make_volume(const FileSetVolume& volume, VolumeRecord* out) {
    // A known volume is answered without opening a catalog write. place_volume searches by name
    // again once the write is open.
    if (read_volume_named(volume.name.c_str(), out)) return true;
    CatalogWrite write({file_workstation, file_workstation_index});
    if (!write.ready()) return false;
    VolumePlace place;
    if (!place_volume(volume, &place)) return false;
    if (!write.finish()) return false;
    *out = place.record;
    return true;
}

bool record_file_set(const FileSetVolume& volume, const FileSetKind& kind, std::int16_t number,
                     std::int32_t written, const std::vector<FileSetCopy>& copies, RecordedSet* out) {
    CatalogWrite write({file_workstation, file_workstation_index, file_dir_names, file_copies, file_file_records,
                        file_file_sets, file_history_index});
    if (!write.ready()) return false;
    // Chosen inside the write that also adds the key entry using it up.
    if (number == 0) number = next_file_set_number();
    FileSetRecord existing;
    // A number of 0 or below covers both a full key, where free_number gave 0, and a bad number
    // from the caller. An existing set is refused before anything is changed.
    if (number <= 0 || read_file_set(number, &existing)) return false;
    VolumePlace place;
    if (!place_volume(volume, &place)) return false;
    VolumeRecord& v = place.record;
    const int slot = place.rotation.slot;
    // Slot 1 gives 0x0001 and slot 16 gives 0x8000. A slot outside 1 to 16 in the stored record
    // gives no bit, which also avoids an invalid shift.
    const std::uint16_t slot_bit = slot >= 1 && slot <= slot_count ? std::uint16_t(1u << (slot - 1)) : 0;

    DirCache dirs;
    // Summed in 64 bits from the unclamped sizes; clamping happens only where a record field is
    // filled, and the caller gets the full sum.
    std::uint64_t bytes = 0;
    for (const FileSetCopy& c : copies) {
        record_copy(c, kind, number, slot_bit, dirs.number(c.dir));
        bytes += c.size;
    }

    FileSetRecord s;
    s.number = number;
    // The count field is signed 16-bit: 40000 copies are recorded as 32767 files, though every
    // copy still gets its record.
    s.files = static_cast<std::int16_t>(std::min<std::size_t>(copies.size(), 0x7FFF));
    s.type = kind.type;
    s.size = field32(bytes);
    s.written = written;
    std::snprintf(s.volume, sizeof s.volume, "%s", volume.name.c_str());
    // At least four digits: set 7 of a save is SAVE0007, while 12345 needs five. Text beyond the
    // field is cut.
    std::snprintf(s.name, sizeof s.name, "%s%04d", kind.prefix, number);
    std::uint8_t record[file_set_record_size];
    encode_file_set_record(s, record);
    IsamPos set_pos = new_fixed(file_file_sets);
    check_isam(isam_write_record(file_file_sets, set_pos, record));
    std::uint8_t key[key_volume_contents_size];
    number_key(static_cast<std::uint16_t>(number), key);
    check_isam(isam_add_key(key_file_set, key, set_pos, 0));
    volume_contents_key(v.number, number, drive_record().number, key);
    // This entry leads to the volume record, not to the set record; the set is named only by the
    // number within the key.
    check_isam(isam_add_key(key_volume_contents, key, place.position, 0));

    // The byte totals of the volume and of its rotation slot.
    if (kind.side == CopySide::save) {
        v.permanent_saves = add32(v.permanent_saves, bytes);
        place.rotation.permanent_saves = add32(place.rotation.permanent_saves, bytes);
    } else {
        v.checkpoints = add32(v.checkpoints, bytes);
        place.rotation.checkpoints = add32(place.rotation.checkpoints, bytes);
    }
    // Stops at 0: 1000 bytes available less a set of 1500 leaves 0 instead of wrapping to a huge
    // value.
    v.available = v.available > bytes ? static_cast<std::uint32_t>(v.available - bytes) : 0;
    v.last_update = written;
    write_volume_at(place.position, v);
    std::uint8_t rot[rotation_record_size];
    encode_rotation_record(place.rotation, rot);
    check_isam(isam_write_vrecord(file_workstation, place.rotation_position, rot, rotation_record_size));

    if (!write.finish()) return false;
    // The caller may pass null when it does not need the result; it is filled only after the
    // commit.
    if (out) {
        out->number = number;
        out->volume = v.number;
        out->bytes = bytes;
        std::memcpy(out->name, s.name, sizeof out->name);
    }
    return true;
}

bool clear_migrated(const char* dir, const char* name) {
    std::uint16_t number = 0;
    // An unregistered directory can hold no file record, so there is nothing to clear.
    // find_dir_entry is used because 0 is also a valid directory number, and it registers nothing.
    if (!find_dir_entry(dir, &number)) return true;
    CatalogWrite write({file_file_records, file_history_index});
    if (!write.ready()) return false;
    std::uint8_t key[key_file_size];
    file_key(number, name, key);
    IsamPos pos = isam_find_equal(key_file, key);
    check_isam(isam_error());
    if (pos == 0) return write.finish();
    std::uint8_t bytes[file_record_size];
    check_isam(isam_read_record(file_file_records, pos, bytes));
    FileRecord f;
    decode_file_record(bytes, &f);
    // Any other state, such as excluded, is left alone, and the write is finished without a
    // change.
    if (file_state_value(f) != file_state_migrated) return write.finish();
    // Clears only the three state bits: 0x4C becomes 0x48.
    f.state = static_cast<std::uint8_t>(f.state & ~0x07);
    encode_file_record(f, bytes);
    check_isam(isam_write_record(file_file_records, pos, bytes));
    return write.finish();
}

bool set_processing_status(std::uint16_t status) {
    CatalogWrite write({file_workstation});
    if (!write.ready()) return false;
    std::uint8_t bytes[config_record_size] = {};
    // Starts from the bytes on disk, not from the copy in memory, so unsaved differences in memory
    // are not written along with the status.
    check_isam(isam_read_vrecord(file_workstation, config_record_position, bytes, config_record_size));
    put_u16(bytes + status_offset, status);
    check_isam(isam_write_vrecord(file_workstation, config_record_position, bytes, config_record_size));
    if (!write.finish()) return false;
    // Memory follows only after the commit, so a failed write leaves it unchanged. The decoded
    // field and the raw bytes are both updated to keep them in agreement.
    config_record().status = status;
    config_record().raw[status_offset] = bytes[status_offset];
    config_record().raw[status_offset + 1] = bytes[status_offset + 1];
    return true;
}
