// The drive record: 78 bytes in file 1, key 7 (drive number) and, while the
// drive is protected, key 8 (protection number).
#pragma once

#include <cstdint>

#include "catalog/catalog_files.h"

constexpr std::int16_t drive_kind_local = 2;
constexpr std::int16_t drive_kind_server = 20;
constexpr int drive_label_size = 13;
constexpr int drive_server_size = 49;
constexpr int drive_archive_id_size = 9;

struct DriveRecord {
    std::int16_t kind = drive_kind_local;
    std::int16_t protection = 0;    // 0 when not protected
    std::int16_t number = 0;        // drive number, 1, 2, 3 ...
    char letter = 0;
    char archive_id[drive_archive_id_size] = {};
    char label[drive_label_size] = {};
    char server[drive_server_size] = {};
};

void decode_drive_record(const std::uint8_t* bytes, DriveRecord* out);
void encode_drive_record(const DriveRecord& in, std::uint8_t* bytes);

// The drive's root name as registered in its Archive History: archive ID, ":",
// server name, a backslash when there is a server name, and the label
// (ARCH1:SERVER1\LABEL1, ARCH1:DATADISK). Always terminated within size.
void drive_root_name(const DriveRecord& drive, char* out, int size);
