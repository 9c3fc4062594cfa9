#include "catalog/config_store.h"

#include "catalog/catalog_keys.h"
#include "catalog/catalog_state.h"
#include "catalog/catalog_write.h"
#include "platform/isam/isam.h"
#include "platform/le.h"

namespace {

void read_config_bytes(std::uint8_t* bytes) {
    check_isam(isam_read_vrecord(file_workstation, config_record_position, bytes, config_record_size));
}

void reopen_workstation() {
    reopen_catalog_file(file_workstation);
    reopen_catalog_file(file_workstation_index);
}

std::uint32_t find_protected(int number) {
    std::uint8_t key[key_protected_size];
    number_key(static_cast<std::uint16_t>(number), key);
    return isam_find_equal(key_protected, key);
}

void delete_protected_key(int number) {
    std::uint8_t key[key_protected_size];
    number_key(static_cast<std::uint16_t>(number), key);
    isam_delete_unique_key(key_protected, key);
}

void add_protected_key(int number, std::uint32_t pos) {
    std::uint8_t key[key_protected_size];
    number_key(static_cast<std::uint16_t>(number), key);
    check_isam(isam_add_key(key_protected, key, pos, 0));
}

// Written whole, 78 bytes, as every drive record of this catalog is: its
// length is what the checker and the repair know a drive record by, and a
// local drive's server name is empty anyway.
void write_drive(std::uint32_t pos, const DriveRecord& d) {
    std::uint8_t bytes[drive_record_size] = {};
    encode_drive_record(d, bytes);
    check_isam(isam_write_vrecord(file_workstation, pos, bytes, drive_record_size));
}

// The drive numbered `from` (at pos) takes number `to`: record, then key.
void renumber(std::uint32_t pos, int from, int to) {
    DriveRecord d;
    read_drive_at(pos, &d);
    d.protection = static_cast<std::int16_t>(to);
    write_drive(pos, d);
    if (find_protected(from) == pos) delete_protected_key(from);
    add_protected_key(to, pos);
}

// The drives numbered above `number` move down one place.
void close_protection_gap(int number, int highest) {
    for (int n = number + 1; n <= highest; ++n) {
        std::uint32_t pos = find_protected(n);
        delete_protected_key(n);
        if (pos == 0) continue;
        DriveRecord d;
        read_drive_at(pos, &d);
        d.protection = static_cast<std::int16_t>(n - 1);
        write_drive(pos, d);
        add_protected_key(n - 1, pos);
    }
}

// The archive drive's record in memory as it is on disk now.
void refresh_archive_drive_record() {
    CatalogState& s = catalog_state();
    if (s.drive_position != 0) read_drive_at(s.drive_position, &s.drive_record);
}

}  // namespace

void reread_configuration() {
    CatalogState& s = catalog_state();
    std::uint8_t bytes[config_record_size] = {};
    {
        CatalogRead read({file_workstation});
        read_config_bytes(bytes);
    }
    decode_config_record(bytes, &s.config);
}

bool store_configuration(void (*change)(ConfigRecord*, const void*), const void* context) {
    CatalogState& s = catalog_state();
    ConfigRecord fresh;
    std::uint8_t bytes[config_record_size] = {};
    bool saved = false;
    {
        CatalogWrite write({file_workstation, file_workstation_index});
        if (write.ready()) {
            read_config_bytes(bytes);
            decode_config_record(bytes, &fresh);
            change(&fresh, context);
            fresh.status = status_done;
            encode_config_record(fresh, bytes);
            decode_config_record(bytes, &fresh);   // raw is what is stored
            check_isam(isam_write_vrecord(file_workstation, config_record_position, bytes, config_record_size));
            saved = write.finish();
        }
    }
    reopen_workstation();
    if (saved)
        s.config = fresh;
    else
        reread_configuration();
    return saved;
}

void retire_tapes(ConfigRecord* record) {
    std::uint8_t key[key_active_rotation_size];
    for (std::uint32_t pos = isam_first_key(key_active_rotation, key); pos != 0;
         pos = isam_first_key(key_active_rotation, key)) {
        int code = isam_delete_key(key_active_rotation, key, pos);
        if (code != 0) {
            check_isam(code);
            break;
        }
    }
    record->active_tapes = 0;
}

int highest_protection() {
    std::uint8_t key[key_protected_size];
    int highest = 0;
    // Keys order by their low byte first: every one is looked at.
    for (std::uint32_t pos = isam_first_key(key_protected, key); pos != 0; pos = isam_next_key(key_protected, key)) {
        int n = get_u16(key);
        if (n > highest) highest = n;
    }
    return highest;
}

bool protected_drive(int number, DriveRecord* out) {
    std::uint32_t pos = find_protected(number);
    if (pos == 0) return false;
    read_drive_at(pos, out);
    return true;
}

bool open_protection_place(int number) {
    bool done = false;
    {
        CatalogWrite write({file_workstation, file_workstation_index});
        if (!write.ready()) return false;
        for (int k = highest_protection(); k >= number; --k) {
            std::uint32_t pos = find_protected(k);
            if (pos != 0) renumber(pos, k, k + 1);
        }
        done = write.finish();
    }
    reopen_workstation();
    refresh_archive_drive_record();
    return done;
}

bool protect_archive_drive(int number) {
    CatalogState& s = catalog_state();
    if (s.drive_position == 0) return false;   // a drive the catalog could not record
    bool done = false;
    {
        CatalogWrite write({file_workstation, file_workstation_index});
        if (!write.ready()) return false;
        DriveRecord d;
        read_drive_at(s.drive_position, &d);
        const int old = d.protection;
        const bool listed = old != 0 && old != number && find_protected(old) == s.drive_position;
        d.protection = static_cast<std::int16_t>(number);
        write_drive(s.drive_position, d);
        delete_protected_key(number);
        add_protected_key(number, s.drive_position);
        if (listed) {
            delete_protected_key(old);
            close_protection_gap(old, highest_protection());
        }
        done = write.finish();
    }
    reopen_workstation();
    refresh_archive_drive_record();
    return done;
}

bool remove_protection(int number, char* letter) {
    *letter = 0;
    bool done = false;
    {
        CatalogWrite write({file_workstation, file_workstation_index});
        if (!write.ready()) return false;
        const int highest = highest_protection();
        if (highest < number) return false;
        std::uint32_t pos = find_protected(number);
        if (pos != 0) {
            DriveRecord d;
            read_drive_at(pos, &d);
            *letter = d.letter;
            d.protection = 0;
            write_drive(pos, d);
            delete_protected_key(number);
        }
        close_protection_gap(number, highest);
        done = write.finish();
    }
    reopen_workstation();
    refresh_archive_drive_record();
    return done;
}
