// Drive records and the choice of the Archive History that is open.
#include <cstring>

#include "catalog/catalog_keys.h"
#include "catalog/catalog_state.h"
#include "catalog/catalog_write.h"
#include "catalog/dir_numbers.h"
#include "platform/dos/disk.h"
#include "platform/dos/dos_path.h"
#include "platform/isam/isam.h"

namespace {

void read_drive_record(std::uint32_t pos) {
    CatalogState& s = catalog_state();
    read_drive_at(pos, &s.drive_record);
    s.drive_position = pos;
}

std::uint32_t find_drive_key(int number) {
    std::uint8_t key[key_drive_size];
    number_key(static_cast<std::uint16_t>(number), key);
    return isam_find_equal(key_drive, key);
}

// The record made in memory for the archive drive, numbered n.
void fresh_drive_record(int number) {
    CatalogState& s = catalog_state();
    DriveRecord& d = s.drive_record;
    // The scan reads its candidates into this same record, so what the last one left behind is
    // cleared before the new values go in.
    d = DriveRecord();
    d.letter = s.drive;
    d.number = static_cast<std::int16_t>(number);
    std::memcpy(d.label, s.label, sizeof d.label);
    std::memcpy(d.archive_id, s.config.archive_id, sizeof d.archive_id);
    d.archive_id[sizeof d.archive_id - 1] = '\0';
    if (s.server_drive) {
        d.kind = drive_kind_server;
        std::memcpy(d.server, s.server, sizeof d.server);
    }
    s.drive_position = 0;
}

// Stores the record in memory under key 7 and registers the drive's root name.
void store_drive_record(int number) {
    CatalogState& s = catalog_state();
    std::uint32_t pos = isam_new_vrecord(file_workstation, drive_record_size);
    if (pos == 0) {
        check_isam(isam_error());
        return;
    }
    std::uint8_t key[key_drive_size];
    number_key(static_cast<std::uint16_t>(number), key);
    // The key holds the record's position, so space for the record is taken first. Key and bytes
    // both belong to the catalog write that find_drive_record has open.
    check_isam(isam_add_key(key_drive, key, pos, 0));
    std::uint8_t bytes[drive_record_size];
    encode_drive_record(s.drive_record, bytes);
    check_isam(isam_write_vrecord(file_workstation, pos, bytes, drive_record_size));
    s.drive_position = pos;
    char root[dir_record_buffer_size];
    drive_root_name(s.drive_record, root, sizeof root);
    dir_number(root);
}

// The drive number of the archive drive's record among those on disk (read
// into memory), or minus the first number without a record.
int scan_drive_records(bool tell) {
    CatalogState& s = catalog_state();
    DriveRecord& d = s.drive_record;
    int n = 1;
    for (;; ++n) {
        std::uint32_t pos = find_drive_key(n);
        // Numbers are taken to run from 1 without gaps, so the first missing key ends the search.
        // With records 1 to 3 and no match, n is 4 and the result is -4; starting at 1 keeps the
        // sign meaningful.
        if (pos == 0) break;
        read_drive_record(pos);
        // The label must match in both cases; then a local drive is told by its letter, a server
        // drive by its server name, whatever letter it has now.
        if (std::strcmp(d.label, s.label) != 0) continue;
        if (!s.server_drive && d.letter == s.drive) return n;
        if (s.server_drive && d.kind == drive_kind_server && std::strcmp(d.server, s.server) == 0) {
            d.letter = s.drive;  // the record on disk keeps its letter
            return n;
        }
        if (tell && s.server_drive && d.kind != drive_kind_server && d.protection != 0) catalog_message(814);
    }
    return -n;
}

}  // namespace

bool register_drive_root() {
    char root[dir_record_buffer_size];
    drive_root_name(catalog_state().drive_record, root, sizeof root);
    std::uint16_t number;
    if (find_dir_entry(root, &number)) return false;
    dir_number(root);   // a catalog write of its own
    return true;
}

int find_drive_record() {
    CatalogState& s = catalog_state();
    DriveRecord& d = s.drive_record;
    // While the record in memory still fits the open drive no scan is made; number 0 is not
    // accepted as a match.
    if (d.number != 0 && d.letter == s.drive && std::strcmp(d.label, s.label) == 0) return d.number;
    int n = scan_drive_records(true);
    if (n > 0) return n;
    n = -n;
    {
        // Made inside a write, which finds a record another program made meanwhile.
        CatalogWrite write({file_workstation, file_workstation_index, file_dir_names, file_history_index});
        if (write.ready()) {
            int again = scan_drive_records(false);
            if (again > 0) return again;
            n = -again;
            fresh_drive_record(n);
            store_drive_record(n);
            // The number counts as recorded only when finish succeeds. Otherwise control falls
            // through to the unrecorded case below.
            if (write.finish()) {
                reopen_catalog_file(file_workstation);
                reopen_catalog_file(file_workstation_index);
                reopen_catalog_file(file_dir_names);
                reopen_catalog_file(file_history_index);
                return n;
            }
        }
    }
    // Not recorded: the drive is known by this record for this run only.
    forget_dir_numbers();
    // Made anew because a write that failed late may have set drive_position already; this puts it
    // back to 0, which means no record on disk.
    fresh_drive_record(n);
    return n;
}

int use_drive_record(int number) {
    CatalogState& s = catalog_state();
    if (number == s.drive_record.number) return 1;
    std::uint32_t pos = find_drive_key(number);
    if (pos == 0) return 0;
    // Noted before read_drive_record overwrites it, so that a failed switch can read the earlier
    // record back.
    std::uint32_t previous = s.drive_position;
    read_drive_record(pos);
    close_history();
    if (open_history(s.drive_record.letter) == 0) return 1;
    if (previous != 0) read_drive_record(previous);
    open_history(s.drive_record.letter);
    return 0;
}

void read_drive_at(std::uint32_t pos, DriveRecord* out) {
    // Zeroed so that a failed read that leaves the buffer alone, and whose message returns,
    // decodes zeros and not stray stack bytes.
    std::uint8_t bytes[drive_record_size] = {};
    check_isam(isam_read_vrecord(file_workstation, pos, bytes, drive_record_size));
    decode_drive_record(bytes, out);
}

bool read_numbered_drive(int number, DriveRecord* out) {
    const std::uint32_t pos = find_drive_key(number);
    if (pos == 0) {
        // Position 0 alone does not tell a missing drive from a failed lookup; check_isam shows
        // nothing when the code is 0.
        check_isam(isam_error());
        return false;
    }
    read_drive_at(pos, out);
    return true;
}

// Leaves the shared drive record as it was, unlike use_drive_record. False means that the history
// did not open or that its root name has no number; in the second case that history stays open.
bool open_drive_history(const DriveRecord& drive) {
    close_history();
    if (open_history(drive.letter) != 0) return false;
    char root[dir_record_buffer_size];
    drive_root_name(drive, root, sizeof root);
    std::uint16_t number = 0;
    return find_dir_entry(root, &number) && number != 0;
}

int select_history_drive(char letter, int create) {
    // Given a letter, open_history changes the DOS current drive, so the one to return to is noted
    // first.
    char remembered = static_cast<char>('A' + dos_current_disk());
    close_history();
    int r = open_history(letter);
    if (r == 0) {
        find_drive_record();
        return 1;
    }
    if (r == 812) {
        catalog_message(812, {letter});
    } else if (r == 805 && !create) {
        catalog_message(805, {letter});
    } else if (r == 805) {
        if (create_history() == 0) {
            catalog_message(808, {letter});
            return 1;
        }
        catalog_message(809, {letter});
    } else {
        catalog_message_at(severity_notice, 810);
    }
    // Restore the drive that was current, with its Archive History.
    close_history();
    // select_drive counts from 1 but dos_current_disk from 0: for drive C the latter gives 2,
    // remembered is 'C', and 3 is passed here. The 0 given to open_history then keeps this drive.
    select_drive(remembered - 'A' + 1);
    if (open_history(0) != 0) catalog_message(810);
    return 0;
}
