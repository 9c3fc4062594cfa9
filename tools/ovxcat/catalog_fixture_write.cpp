// Writing a parsed workstation description: the drives on the host, then the
// Workstation Catalog and each drive's Archive History as the installer and the
// engine programs would have left them.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <map>

#include "catalog/catalog.h"
#include "catalog/catalog_write.h"
#include "catalog/catalog_keys.h"
#include "catalog/dir_numbers.h"
#include "catalog/history_records.h"
#include "catalog/name_field.h"
#include "catalog/rule_record.h"
#include "catalog/rule_write.h"
#include "catalog/volume_records.h"
#include "catalog/workstation.h"
#include "platform/dos/disk.h"
#include "platform/dos/drives.h"
#include "platform/isam/isam.h"
#include "catalog_edit.h"
#include "catalog_fixture.h"

namespace {

// Turns the parsed description into files in dependency order. write_catalog_fixture lays out the
// drives and starts the ISAM kit, then writes the tapes, one history per drive that has one, and
// last the loose volume contents. Later steps look up earlier ones: file sets and contents find a
// tape's volume record through its number key, and contents need the drive numbers gathered while
// the histories are written. Totals, slot masks, counts and chains are derived from the described
// copies, so the records agree with each other. The helpers work on the currently selected drive.
std::string drive_dir(const std::string& host_dir, char letter) {
    return host_dir + "/" + static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
}

// The result points into fx.tapes, so two lookups can be compared by address; with duplicate names
// the first tape wins.
const FxTape* tape_named(const CatalogFixture& fx, const std::string& name) {
    for (const FxTape& t : fx.tapes)
        if (t.name == name) return &t;
    return nullptr;
}

// Set numbers are looked up within one drive, so two drives may both have a set 1.
const FxFileSet* set_numbered(const FxDrive& d, int number) {
    for (const FxFileSet& s : d.sets)
        if (s.number == number) return &s;
    return nullptr;
}

// Goes from copy to set to tape. The copy's set must be among the drive's sets, because the lookup
// is dereferenced untested.
const FxTape* tape_of_copy(const CatalogFixture& fx, const FxDrive& d, const FxCopy& c) {
    return tape_named(fx, set_numbered(d, c.set)->volume);
}

// Position 0 means that no record was made; the kit's error then goes to check_isam. Chains rely
// on the same value as their end mark.
IsamPos new_vrecord(int length) {
    IsamPos pos = isam_new_vrecord(file_workstation, length);
    if (pos == 0) check_isam(isam_error());
    return pos;
}

IsamPos new_record(int file) {
    IsamPos pos = isam_new_record(file);
    if (pos == 0) check_isam(isam_error());
    return pos;
}

// Must run before any file set or contents entry that names this tape, since those find its volume
// record through the key_volume key added here.
void write_tape(const CatalogFixture& fx, const FxTape& t) {
    VolumeRecord v;
    v.number = static_cast<std::int16_t>(t.number);
    // Number in two bytes, low byte first, then the slot: tape 300 in slot 2 gives 2C 01 02. The
    // rotation key below is built from these bytes.
    v.rotation_reference[0] = static_cast<std::uint8_t>(t.number);
    v.rotation_reference[1] = static_cast<std::uint8_t>(t.number >> 8);
    v.rotation_reference[2] = static_cast<std::uint8_t>(t.slot);
    v.last_format = t.format;
    v.last_update = t.update;
    v.last_retrieve = t.retrieve;
    v.capacity = t.capacity;
    // Every drive is searched, as one tape may hold sets of several drives. Each copy's size goes
    // to exactly one of the two totals.
    for (const FxDrive& d : fx.drives)
        for (const FxRecord& r : d.records)
            for (const FxCopy& c : r.copies)
                if (tape_of_copy(fx, d, c) == &t) (c.save ? v.permanent_saves : v.checkpoints) += c.size;
    // Added in 64 bits so that the sum cannot wrap at 32. An overfull tape has 0 available:
    // capacity 1000 with 1200 used gives 0, not a huge unsigned difference.
    std::uint64_t used = std::uint64_t(v.permanent_saves) + v.checkpoints;
    v.available = used < t.capacity ? static_cast<std::uint32_t>(t.capacity - used) : 0;
    to_name_field(t.name.c_str(), v.name);

    std::uint8_t bytes[volume_record_size];
    encode_volume_record(v, bytes);
    IsamPos pos = new_vrecord(volume_record_size);
    check_isam(isam_write_vrecord(file_workstation, pos, bytes, volume_record_size));
    // One buffer serves the number keys and the longer name key in turn, so each key must be added
    // before the next is built.
    std::uint8_t key[key_volume_name_size];
    number_key(static_cast<std::uint16_t>(t.number), key);
    check_isam(isam_add_key(key_volume, key, pos, 0));
    volume_name_key(t.name.c_str(), key);
    check_isam(isam_add_key(key_volume_name, key, pos, 0));
    // The tapes given this key are the same ones that write_catalog_fixture counts into
    // config.active_tapes; both must use the same test.
    if (t.active) {
        number_key(static_cast<std::uint16_t>(t.number), key);
        check_isam(isam_add_key(key_active_rotation, key, pos, 0));
    }

    // Repeats the slot and totals of the volume record, so it can be filled only after the copies
    // are summed.
    RotationRecord rot;
    rot.slot = static_cast<std::uint8_t>(t.slot);
    rot.permanent_saves = v.permanent_saves;
    rot.checkpoints = v.checkpoints;
    std::uint8_t rot_bytes[rotation_record_size];
    encode_rotation_record(rot, rot_bytes);
    IsamPos rot_pos = new_vrecord(rotation_record_size);
    check_isam(isam_write_vrecord(file_workstation, rot_pos, rot_bytes, rotation_record_size));
    std::uint8_t rot_key[64];
    // The length of this key is asked of the index instead of taken from a constant; rot_key must
    // be large enough for it.
    rotation_key(v.rotation_reference, isam_key_length(key_rotation), rot_key);
    check_isam(isam_add_key(key_rotation, rot_key, rot_pos, 0));
}

// The numbers of the directories registered for one drive: a path is probed
// for once, however many files and rules name it.
using DirNumbers = std::map<std::string, std::uint16_t>;

// The map matches exact spelling and holds for one drive's history only, which is why
// write_history starts each drive with an empty one.
std::uint16_t number_of_dir(DirNumbers& numbers, const std::string& dir) {
    auto it = numbers.find(dir);
    if (it != numbers.end()) return it->second;
    std::uint16_t n = dir_number(dir.c_str());
    numbers[dir] = n;
    return n;
}

// Builds the record here and takes its directory number from the shared map, whereas default rules
// pass their path to add_default_rule.
void write_own_rule(DirNumbers& numbers, const FxRule& r) {
    RuleRecord rule;
    rule.dir = number_of_dir(numbers, r.dir);
    to_name_field(r.starname.c_str(), rule.starname);
    rule.checkpoint = r.checkpoint;
    rule.save = r.save;
    rule.migrate = r.migrate;
    store_rule_record(rule, 0, true);
}

// The set's file count and size come from the drive's copies, not from the description. The set's
// volume must name a described tape.
void write_file_set(const CatalogFixture& fx, const FxDrive& d, const FxFileSet& s, int drive_number) {
    FileSetRecord f;
    f.number = static_cast<std::int16_t>(s.number);
    f.type = static_cast<std::int16_t>(s.type);
    f.written = s.written;
    // Names too long for the field are cut, and the terminating zero is kept.
    std::snprintf(f.volume, sizeof f.volume, "%s", s.volume.c_str());
    std::snprintf(f.name, sizeof f.name, "%s", s.name.c_str());
    for (const FxRecord& r : d.records)
        for (const FxCopy& c : r.copies)
            if (c.set == s.number) {
                // Counts copies: a file with two copies in this set adds 2.
                ++f.files;
                f.size += c.size;
            }
    std::uint8_t bytes[file_set_record_size];
    encode_file_set_record(f, bytes);
    IsamPos pos = new_record(file_file_sets);
    check_isam(isam_write_record(file_file_sets, pos, bytes));
    std::uint8_t key[key_volume_contents_size];
    number_key(static_cast<std::uint16_t>(s.number), key);
    check_isam(isam_add_key(key_file_set, key, pos, 0));
    // The workstation's note that this set of this drive is on that tape,
    // kept with the position of the tape's volume record.
    const FxTape* t = tape_named(fx, s.volume);
    number_key(static_cast<std::uint16_t>(t->number), key);
    IsamPos volume_pos = isam_find_equal(key_volume, key);
    volume_contents_key(static_cast<std::int16_t>(t->number), f.number, static_cast<std::int16_t>(drive_number), key);
    check_isam(isam_add_key(key_volume_contents, key, volume_pos, 0));
}

// One chain, newest copy first: written oldest first so each points to the one
// before it. Returns the head's position and sets *newest to its modified time.
IsamPos write_chain(std::vector<FxCopy> copies, std::int32_t* newest, int* count) {
    // Sorts a private copy of the list. Copies with equal times keep their described order, so the
    // one listed last ends up nearest the head.
    std::stable_sort(copies.begin(), copies.end(),
                     [](const FxCopy& a, const FxCopy& b) { return a.modified < b.modified; });
    // 0 ends the chain and is also the head of an empty one, which leaves *newest as it was. Times
    // 30, 10, 20 are written as 10, 20, 30: 10 points to 0, 20 to 10, 30 to 20, and the position
    // of 30 is returned.
    IsamPos next = 0;
    for (const FxCopy& c : copies) {
        CopyRecord rec;
        rec.file_set = static_cast<std::int16_t>(c.set);
        rec.attributes = c.attributes;
        rec.modified = c.modified;
        rec.size = c.size;
        rec.next = next;
        std::uint8_t bytes[copy_record_size];
        encode_copy_record(rec, bytes);
        IsamPos pos = new_record(file_copies);
        check_isam(isam_write_record(file_copies, pos, bytes));
        next = pos;
        *newest = c.modified;
    }
    *count = static_cast<int>(copies.size());
    return next;
}

void write_record(const CatalogFixture& fx, const FxDrive& d, DirNumbers& numbers, const FxRecord& r) {
    FileRecord f;
    f.state = r.state;
    std::vector<FxCopy> saves, checkpoints;
    for (const FxCopy& c : r.copies) {
        // Slots count from 1: slot 1 sets bit 0 and slot 3 gives 4. The mask has 16 bits, so a
        // slot must lie within 1 to 16. Copies in the same slot share a bit.
        std::uint16_t bit = static_cast<std::uint16_t>(1u << (tape_of_copy(fx, d, c)->slot - 1));
        (c.save ? saves : checkpoints).push_back(c);
        (c.save ? f.save_slots : f.checkpoint_slots) |= bit;
    }
    // The record keeps a count for saves only; the number of checkpoints is dropped.
    int count = 0, ignored = 0;
    f.save_chain = write_chain(saves, &f.last_save, &count);
    f.save_copies = static_cast<std::int16_t>(count);
    f.checkpoint_chain = write_chain(checkpoints, &f.last_checkpoint, &ignored);
    // Without a described access time, the later of the newest save and the newest checkpoint
    // stands in.
    std::int32_t access = r.has_access ? r.access : std::max(f.last_save, f.last_checkpoint);
    // Only the upper 16 bits are kept: 0x5F3A1234 becomes 0x5F3A, so times that differ only in the
    // lower half get the same mark.
    f.access_mark = static_cast<std::uint16_t>(static_cast<std::uint32_t>(access) >> 16);

    std::uint8_t bytes[file_record_size];
    encode_file_record(f, bytes);
    IsamPos pos = new_record(file_file_records);
    check_isam(isam_write_record(file_file_records, pos, bytes));
    std::uint8_t key[key_file_size];
    file_key(number_of_dir(numbers, r.dir), r.name.c_str(), key);
    check_isam(isam_add_key(key_file, key, pos, 0));
}

// Adds a contents key without writing a file set record, so a tape can list sets that no described
// history holds.
void write_contents(const CatalogFixture& fx, const FxContents& c, const std::map<char, int>& drive_numbers) {
    const FxTape* t = tape_named(fx, c.volume);
    std::uint8_t key[key_volume_contents_size];
    number_key(static_cast<std::uint16_t>(t->number), key);
    IsamPos volume_pos = isam_find_equal(key_volume, key);
    // A letter is resolved to the number its history was given, and at() throws if that drive has
    // no history. Without a letter the described number is used as it stands.
    const int drive = c.letter ? drive_numbers.at(c.letter) : c.drive_number;
    volume_contents_key(static_cast<std::int16_t>(t->number), static_cast<std::int16_t>(c.set),
                        static_cast<std::int16_t>(drive), key);
    check_isam(isam_add_key(key_volume_contents, key, volume_pos, 0));
}

int write_history(const CatalogFixture& fx, const FxDrive& d, std::string* error) {
    // Drives are numbered from 1, so C is 3; the letter must be upper case. The history is created
    // only once its drive is selected.
    if (select_drive(d.letter - 'A' + 1) != 0 || create_history() != 0) {
        *error = std::string("cannot create the Archive History of drive ") + d.letter;
        return 1;
    }
    // The drive's whole history as one write.
    CatalogWrite write({file_workstation, file_workstation_index, file_dir_names, file_rules, file_copies,
                        file_file_records, file_file_sets, file_history_index});
    if (d.protect) protect_drive(d.protect);
    DirNumbers numbers;
    // Listed directories come first, so dir_number meets them in described order, before those
    // named only by a rule or record.
    for (const std::string& dir : d.dirs) number_of_dir(numbers, dir);
    for (const FxRule& r : d.rules) {
        if (r.own)
            write_own_rule(numbers, r);
        else
            add_default_rule(r.dir.c_str(), r.starname.c_str(), r.checkpoint, r.save, r.migrate);
    }
    // The number comes from the record of the selected drive, so it can be read only after the
    // selection and creation above.
    for (const FxFileSet& s : d.sets) write_file_set(fx, d, s, drive_record().number);
    for (const FxRecord& r : d.records) write_record(fx, d, numbers, r);
    if (!write.finish()) {
        *error = std::string("cannot write the Archive History of drive ") + d.letter;
        return 1;
    }
    return 0;
}

}  // namespace

// Entries are joined by semicolons, such as "C=host/c,label=WORK;F=host/f,server=S1,volume=SYS". A
// volume is written only along with a server.
std::string fixture_drives_value(const CatalogFixture& fx, const std::string& host_dir) {
    std::string value;
    for (const FxDrive& d : fx.drives) {
        if (!value.empty()) value += ";";
        value += std::string(1, d.letter) + "=" + drive_dir(host_dir, d.letter);
        if (!d.disk.label.empty()) value += ",label=" + d.disk.label;
        if (!d.disk.server.empty()) value += ",server=" + d.disk.server + ",volume=" + d.disk.volume;
    }
    return value;
}

// Returns 0, or 1 with *error set by the step that failed.
int write_catalog_fixture(const CatalogFixture& fx, const std::string& host_dir, std::string* error) {
    for (const FxDrive& d : fx.drives) {
        // The entry returned for each drive is not used; the value for all drives is built in one
        // piece below.
        std::string entry;
        if (fixture_lay_out(d.disk, drive_dir(host_dir, d.letter), &entry, error) != 0) return 1;
    }
    if (dos_set_drives(fixture_drives_value(fx, host_dir).c_str(), error) != 0) return 1;
    if (isam_init(6, 32, 4) != 0) {
        *error = "the ISAM kit cannot start";
        return 1;
    }
    // Works on a copy because the description is const; the number of active tapes is counted,
    // overriding any value in the description.
    ConfigRecord config = fx.config;
    config.active_tapes = static_cast<std::int16_t>(std::count_if(fx.tapes.begin(), fx.tapes.end(),
                                                                  [](const FxTape& t) { return t.active; }));
    // The same directory is named twice: by host path for creating the files, and by DOS path for
    // set_catalog_dir.
    std::string ws_dir = drive_dir(host_dir, fx.workstation) + "/OVX";
    std::filesystem::create_directories(ws_dir);
    if (int code = create_workstation(ws_dir.c_str(), config)) {
        *error = "cannot create the Workstation Catalog (kit error " + std::to_string(code) + ")";
        return 1;
    }
    set_catalog_dir((std::string(1, fx.workstation) + ":\\OVX").c_str());
    open_workstation_catalog();
    {
        // The block ends this write before the histories begin their own, which cover the same two
        // workstation files.
        CatalogWrite write({file_workstation, file_workstation_index});
        for (const FxTape& t : fx.tapes) write_tape(fx, t);
        if (!write.finish()) {
            *error = "cannot write the tapes into the Workstation Catalog";
            return 1;
        }
    }
    std::map<char, int> drive_numbers;
    for (const FxDrive& d : fx.drives) {
        if (!d.history) continue;
        if (write_history(fx, d, error) != 0) return 1;
        // drive_record() follows the selected drive, so the number is taken before the next round
        // selects another.
        drive_numbers[d.letter] = drive_record().number;
    }
    {
        CatalogWrite write({file_workstation, file_workstation_index});
        for (const FxContents& c : fx.contents) write_contents(fx, c, drive_numbers);
        if (!write.finish()) {
            *error = "cannot write the volume contents into the Workstation Catalog";
            return 1;
        }
    }
    // The catalogs are closed while the kit is still running, and only then is it stopped.
    close_catalogs();
    isam_stop();
    return 0;
}
