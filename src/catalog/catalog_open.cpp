// Opening and closing the catalogs, and rewriting what the kit holds.
#include <cstring>

#include "catalog/catalog_state.h"
#include "catalog/catalog_write.h"
#include "catalog/dir_numbers.h"
#include "catalog/processing_status.h"
#include "catalog/unrecorded_dirs.h"
#include "platform/dos/critical.h"
#include "platform/dos/disk.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/find.h"
#include "platform/isam/isam.h"

namespace {

char current_letter() { return static_cast<char>('A' + dos_current_disk()); }

// The processing status left by an unfinished operation: 0xBAD1, 0xBAD6 and
// 0xBAD7 are taken as done; 0xBAD8, 0xBAD9 and anything unknown are fatal.
bool accept_status(ConfigRecord* config) {
    if (!processing_status_finished(config->status)) return false;
    config->status = status_done;
    return true;
}

}  // namespace

void open_workstation_catalog() {
    CatalogState& s = catalog_state();
    int code = open_catalog_file(file_workstation_index);
    if (code == 0) code = open_catalog_file(file_workstation);
    check_catalog(code);

    std::uint8_t bytes[config_record_size] = {};
    check_catalog(isam_read_vrecord(file_workstation, config_record_position, bytes, config_record_size));
    decode_config_record(bytes, &s.config);
    if (!accept_status(&s.config)) catalog_message(813);
}

void open_catalogs() {
    CatalogState& s = catalog_state();
    // The flag tells below whether a drive failed in this opening.
    set_critical_error_flag(0);
    open_workstation_catalog();
    int r = open_history(0);
    if (r == 805) {
        // A current drive that no longer answers has no Archive History to
        // open: the catalog's drive is taken, as for a drive without one, and
        // the drive that went away is named.
        const char lost = critical_error_flag() != 0 ? critical_error_drive() : 0;
        set_critical_error_flag(0);
        r = open_history(s.dir[0]);
        if (r != 0) catalog_message(806);
        if (lost) catalog_message(812, {lost});
    }
    check_catalog(r);
    find_drive_record();
}

void close_catalogs() {
    isam_close(file_workstation, 0);
    isam_close(file_workstation_index, 0);
    close_history();
    unlock_catalog();
}

int open_history(char letter) {
    CatalogState& s = catalog_state();
    forget_dir_numbers();
    forget_unrecorded_dirs();
    if (letter) {
        int n = letter >= 'a' && letter <= 'z' ? letter - 'a' + 1 : letter - 'A' + 1;
        if (n < 1 || n > 26 || select_drive(n) != 0) return 812;
    }
    s.drive = current_letter();
    volume_label(s.drive, s.label);
    probe_archive_drive(s.drive);
    if (!catalog_file_exists(history_path(name_dir_names))) return 805;
    static const int order[] = {file_rules, file_file_records, file_copies, file_history_index,
                                file_dir_names, file_file_sets};
    for (int file : order) {
        int code = open_catalog_file(file);
        if (code != 0) return code;
    }
    return 0;
}

void close_history() {
    static const int order[] = {file_rules, file_file_records, file_copies, file_history_index,
                                file_dir_names, file_file_sets};
    for (int file : order) isam_close(file, 0);
    forget_dir_numbers();
    forget_unrecorded_dirs();
    catalog_state().drive = 0;
}

void reopen_catalog_file(int file) {
    bool allowed = (file >= file_workstation && file <= file_workstation_index) || file == file_history_index;
    if (!allowed) {
        catalog_message(811);
        return;
    }
    isam_close(file, 0);
    check_catalog(open_catalog_file(file));
}

bool save_configuration(std::uint16_t status) {
    CatalogState& s = catalog_state();
    s.config.status = status;
    std::uint8_t bytes[config_record_size];
    encode_config_record(s.config, bytes);
    std::memcpy(s.config.raw, bytes, config_record_size);
    bool saved = false;
    {
        CatalogWrite write({file_workstation});
        if (write.ready()) {
            check_isam(isam_write_vrecord(file_workstation, config_record_position, bytes, config_record_size));
            saved = write.finish();
        }
    }
    reopen_catalog_file(file_workstation);
    return saved;
}
