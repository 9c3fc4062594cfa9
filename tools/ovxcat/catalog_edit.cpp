#include "catalog_edit.h"

#include "catalog/catalog.h"
#include "catalog/catalog_keys.h"
#include "platform/isam/isam.h"
#include "platform/le.h"

void protect_drive(int protection) {
    DriveRecord d = drive_record();
    d.protection = static_cast<std::int16_t>(protection);
    std::uint8_t bytes[drive_record_size];
    encode_drive_record(d, bytes);
    check_isam(isam_write_vrecord(file_workstation, drive_record_position(), bytes, drive_record_size));
    std::uint8_t key[key_protected_size];
    number_key(static_cast<std::uint16_t>(protection), key);
    check_isam(isam_add_key(key_protected, key, drive_record_position(), 0));
}

// Keys order by the low byte first, so the last key is not always the highest
// number: every entry is looked at.
int highest_protection() {
    std::uint8_t key[key_protected_size];
    int highest = 0;
    for (IsamPos pos = isam_first_key(key_protected, key); pos; pos = isam_next_key(key_protected, key))
        if (get_u16(key) > highest) highest = get_u16(key);
    return highest;
}

int drive_record_count() {
    std::uint8_t key[key_drive_size];
    int n = 0;
    for (IsamPos pos = isam_first_key(key_drive, key); pos; pos = isam_next_key(key_drive, key)) ++n;
    return n;
}
