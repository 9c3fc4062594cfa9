/*
 * Stamps one volume's record with the given time: it finds the record through its name key,
 * decodes it, changes one field and writes it back at the same position, all inside one catalog
 * write.
 */
#include "engines/ovx2disk/restore_catalog.h"

#include "catalog/catalog.h"
#include "catalog/catalog_files.h"
#include "catalog/catalog_keys.h"
#include "catalog/catalog_write.h"
#include "catalog/volume_records.h"
#include "platform/isam/isam.h"

bool note_volume_retrieved(const std::string& volume, std::time_t when)
{
    CatalogWrite write({file_workstation, file_workstation_index});
    if (!write.ready()) return false;
    std::uint8_t key[key_volume_name_size];
    volume_name_key(volume.c_str(), key);
    const IsamPos pos = isam_find_equal(key_volume_name, key);
    // Position 0 can stand for an absent name or a failed search, so the error is checked before
    // the write is finished with nothing changed.
    if (pos == 0) {
        check_isam(isam_error());
        return write.finish();
    }
    std::uint8_t bytes[volume_record_size] = {};
    check_isam(isam_read_vrecord(file_workstation, pos, bytes, volume_record_size));
    VolumeRecord record;
    decode_volume_record(bytes, &record);
    record.last_retrieve = static_cast<std::int32_t>(when);
    encode_volume_record(record, bytes);
    check_isam(isam_write_vrecord(file_workstation, pos, bytes, volume_record_size));
    return write.finish();
}
