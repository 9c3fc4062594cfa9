// File and key numbers of the two catalogs, and the sizes of their records.
//
// Workstation Catalog (in the catalog directory): data file 1 "ASDB.RVK" and its
// index 7 "ASNX.RVK" with member keys 8 to 13. Archive History (in "\OVX" of each
// managed drive): data files 2 to 6 and the index 17 "AVNX.RVK" with member keys
// 18 to 21. Numbers are fixed: the engine programs use the same ones.
#pragma once

// Data files.
constexpr int file_workstation = 1;  // ASDB.RVK: configuration, drives, volumes, rotation
constexpr int file_dir_names = 2;    // AVPA.RVK: directory name records (variable length)
constexpr int file_rules = 3;        // AVFC.RVK: rule records
constexpr int file_copies = 4;       // AVFH.RVK: copy records
constexpr int file_file_records = 5; // AVFS.RVK: file records
constexpr int file_file_sets = 6;    // AVFT.RVK: file set records
// Index files; a member key of index k is number k + member.
constexpr int file_workstation_index = 7;  // ASNX.RVK
constexpr int file_history_index = 17;     // AVNX.RVK

// Keys.
constexpr int key_drive = 7;            // drive records by drive number
constexpr int key_protected = 8;        // drive records by protection number
constexpr int key_active_rotation = 9;  // tapes in active rotation
constexpr int key_rotation = 10;        // rotation records by rotation reference
constexpr int key_volume = 11;          // volume records by volume number
constexpr int key_volume_contents = 12; // (volume, file set, drive)
constexpr int key_volume_name = 13;     // volume records by name field
constexpr int key_dir = 17;             // directory name records by directory number
constexpr int key_dir_child = 18;       // (parent, name field, own number)
constexpr int key_rule = 19;            // rule records (duplicates)
constexpr int key_file = 20;            // file records by (directory, name field)
constexpr int key_file_set = 21;        // file set records by number

// Record lengths.
constexpr int config_record_size = 272;
constexpr int config_record_position = 518;  // always here in file 1
constexpr int drive_record_size = 78;
constexpr int volume_record_size = 70;
constexpr int rotation_record_size = 32;
constexpr int rule_record_size = 36;
constexpr int copy_record_size = 16;
constexpr int file_record_size = 28;
constexpr int file_set_record_size = 44;
constexpr int dir_name_fixed_size = 2;    // flag bytes before the path
constexpr int dir_path_max = 127;         // longest path in a directory name record
constexpr int dir_name_buffer_size = 130; // every directory record is read into this much

// Key lengths (a key with duplicates includes the 4 position bytes).
constexpr int key_drive_size = 2;
constexpr int key_protected_size = 2;
constexpr int key_active_rotation_size = 2;
constexpr int key_volume_size = 2;
constexpr int key_volume_contents_size = 6;
constexpr int key_volume_name_size = 12;
constexpr int key_dir_size = 2;
constexpr int key_dir_child_size = 16;
constexpr int key_rule_size = 20;
constexpr int key_file_size = 14;
constexpr int key_file_set_size = 2;
// Key 10's length is the creator's; the kit tells it (isam_key_length). The
// rotation reference field of a volume record holds at most this many bytes.
constexpr int rotation_reference_size = 10;

// File names; each begins with a backslash (catalog_path, history_path).
constexpr const char* name_workstation = "\\ASDB.RVK";
constexpr const char* name_workstation_index = "\\ASNX.RVK";
constexpr const char* name_dir_names = "\\AVPA.RVK";
constexpr const char* name_rules = "\\AVFC.RVK";
constexpr const char* name_copies = "\\AVFH.RVK";
constexpr const char* name_file_records = "\\AVFS.RVK";
constexpr const char* name_file_sets = "\\AVFT.RVK";
constexpr const char* name_history_index = "\\AVNX.RVK";
