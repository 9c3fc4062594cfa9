/*
 * Creates the index file, adds its further keys as members, then creates the data file and writes
 * the configuration record into it. The first step that fails ends the work, and its kit error
 * becomes the result. Both files are closed on either outcome.
 */
#include "catalog/workstation.h"

#include <string>

#include "catalog/catalog_files.h"
#include "platform/isam/isam.h"

namespace {

constexpr int growth_step = 1048;
// One slot for each row of workstation_members; the two must change together.
constexpr int workstation_member_slots = 6;
// Key 10's length is the creator's: the whole rotation reference.
constexpr int key_rotation_size = rotation_reference_size;

struct Member {
    int key;
    int length;
};

// The index's own key, of key_drive_size, is made with the index itself and so is not listed here.
const Member workstation_members[] = {
    {key_protected, key_protected_size},
    {key_active_rotation, key_active_rotation_size},
    {key_rotation, key_rotation_size},
    {key_volume, key_volume_size},
    {key_volume_contents, key_volume_contents_size},
    {key_volume_name, key_volume_name_size},
};

int create_files(const std::string& data, const std::string& index, const ConfigRecord& config) {
    if (isam_create_index(file_workstation_index, index.c_str(), key_drive_size, 0, 0, workstation_member_slots,
                          growth_step, ISAM_SHARED | ISAM_PERMANENT) != 0)
        return isam_error();
    // The kit is given the key's distance from the index file's number, not the key number.
    for (const Member& m : workstation_members)
        if (isam_create_member(file_workstation_index, m.length, 0, 0, m.key - file_workstation_index) != 0)
            return isam_error();
    if (isam_create_data(file_workstation, data.c_str(), dir_name_fixed_size, growth_step,
                         ISAM_SHARED | ISAM_PERMANENT | ISAM_VARIABLE) != 0)
        return isam_error();
    // The configuration record is the first record of the file: it lands at 518.
    IsamPos pos = isam_new_vrecord(file_workstation, config_record_size);
    if (pos == 0) return isam_error();
    // A record placed anywhere else is refused before anything is written to it, since the
    // configuration record has a fixed position. No other record may therefore be allocated before
    // it.
    if (pos != static_cast<IsamPos>(config_record_position)) return ISAM_DAMAGED;
    std::uint8_t bytes[config_record_size];
    encode_config_record(config, bytes);
    return isam_write_vrecord(file_workstation, pos, bytes, config_record_size);
}

}  // namespace

int create_workstation(const char* host_dir, const ConfigRecord& config) {
    std::string dir = host_dir;
    // The error is fetched inside create_files, before the closes below, so they cannot change the
    // code returned.
    int code = create_files(dir + "/ASDB.RVK", dir + "/ASNX.RVK", config);
    isam_close(file_workstation, 0);
    isam_close(file_workstation_index, 0);
    return code;
}
