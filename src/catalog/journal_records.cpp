/*
 * Looks up catalog entries by key: each reader walks or probes an index, then decodes either the
 * key bytes themselves or the record at the position the index returned. Volume contents come from
 * the key alone, so no record is read for them. Position 0 can mean nothing found or a kit error,
 * so check_isam(isam_error()) follows to keep a failure from passing as an empty result.
 */
#include "catalog/journal_records.h"

#include <cstring>

#include "catalog/catalog.h"
#include "catalog/catalog_keys.h"
#include "platform/isam/isam.h"

namespace {

// Visits key 12 from `from` on while the entries begin with `prefix` bytes of it.
void visit_contents(const std::uint8_t* from, int prefix, std::vector<VolumeContents>* out)
{
    out->clear();
    std::uint8_t key[key_volume_contents_size];
    // A prefix of 0 compares no bytes, so the walk then ends only when the kit returns 0.
    for (IsamPos pos = isam_find_ge(key_volume_contents, from, key);
         pos != 0 && std::memcmp(key, from, static_cast<std::size_t>(prefix)) == 0;
         pos = isam_next_key(key_volume_contents, key)) {
        VolumeContents entry;
        decode_volume_contents(key, &entry);
        out->push_back(entry);
    }
    check_isam(isam_error());
}

}  // namespace

void read_volume_contents(std::vector<VolumeContents>* out)
{
    const std::uint8_t none[key_volume_contents_size] = {};
    visit_contents(none, 0, out);
}

void read_volume_contents_of(std::int16_t volume, std::vector<VolumeContents>* out)
{
    std::uint8_t from[key_volume_contents_size];
    volume_contents_key(volume, 0, 0, from);
    // The first 2 key bytes are the volume number, low byte first: volume 258 matches keys that
    // begin 02 01.
    visit_contents(from, 2, out);
}

bool volume_contents_exists(const VolumeContents& entry)
{
    // Volume, file set and drive are all in the key, so a difference in any one means no match.
    std::uint8_t key[key_volume_contents_size];
    encode_volume_contents(entry, key);
    const IsamPos pos = isam_find_equal(key_volume_contents, key);
    check_isam(isam_error());
    return pos != 0;
}

bool read_volume_named(const char* name, VolumeRecord* out)
{
    std::uint8_t key[key_volume_name_size];
    volume_name_key(name, key);
    const IsamPos pos = isam_find_equal(key_volume_name, key);
    if (pos == 0) {
        check_isam(isam_error());
        return false;
    }
    std::uint8_t bytes[volume_record_size] = {};
    check_isam(isam_read_vrecord(file_workstation, pos, bytes, volume_record_size));
    decode_volume_record(bytes, out);
    return true;
}

bool read_file_set(std::int16_t number, FileSetRecord* out)
{
    std::uint8_t key[key_file_set_size];
    number_key(static_cast<std::uint16_t>(number), key);
    const IsamPos pos = isam_find_equal(key_file_set, key);
    if (pos == 0) {
        check_isam(isam_error());
        return false;
    }
    std::uint8_t bytes[file_set_record_size];
    check_isam(isam_read_record(file_file_sets, pos, bytes));
    decode_file_set_record(bytes, out);
    return true;
}

int read_protected_drives(DriveRecord* out, int max)
{
    int count = 0;
    std::uint8_t key[key_protected_size];
    // Once count reaches max the walk stops before another record is read, so out needs room for
    // max records and no more.
    for (IsamPos pos = isam_first_key(key_protected, key); pos != 0 && count < max;
         pos = isam_next_key(key_protected, key)) {
        std::uint8_t bytes[drive_record_size] = {};
        check_isam(isam_read_vrecord(file_workstation, pos, bytes, drive_record_size));
        decode_drive_record(bytes, &out[count++]);
    }
    check_isam(isam_error());
    return count;
}
