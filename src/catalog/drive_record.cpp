#include "catalog/drive_record.h"

#include <cstdio>

#include "catalog/record_text.h"

// Drive record (78 bytes, file 1; key 7, key 8 while protected)
//   OFFSET SIZE  FIELD
//        0    2  kind: 2 local drive, 20 NetWare server volume
//        2    2  protection number, 0 = not protected
//        4    2  drive number
//        6    1  drive letter when the record was made
//        7    9  archive ID, text
//       16   13  volume label without its dot, text
//       29   49  file server name (kind 20), text
namespace {
constexpr int off_kind = 0, off_protection = 2, off_number = 4, off_letter = 6;
constexpr int off_archive_id = 7, off_label = 16, off_server = 29;
static_assert(off_label == off_archive_id + drive_archive_id_size);
static_assert(off_server == off_label + drive_label_size);
static_assert(off_server + drive_server_size == drive_record_size);
}  // namespace

void decode_drive_record(const std::uint8_t* b, DriveRecord* r) {
    r->kind = get_i16(b + off_kind);
    r->protection = get_i16(b + off_protection);
    r->number = get_i16(b + off_number);
    r->letter = static_cast<char>(b[off_letter]);
    get_text(b + off_archive_id, drive_archive_id_size, r->archive_id);
    get_text(b + off_label, drive_label_size, r->label);
    get_text(b + off_server, drive_server_size, r->server);
}

void encode_drive_record(const DriveRecord& r, std::uint8_t* b) {
    put_i16(b + off_kind, r.kind);
    put_i16(b + off_protection, r.protection);
    put_i16(b + off_number, r.number);
    b[off_letter] = static_cast<std::uint8_t>(r.letter);
    put_text(b + off_archive_id, drive_archive_id_size, r.archive_id);
    put_text(b + off_label, drive_label_size, r.label);
    put_text(b + off_server, drive_server_size, r.server);
}

void drive_root_name(const DriveRecord& d, char* out, int size) {
    std::snprintf(out, static_cast<std::size_t>(size), "%s:%s%s%s", d.archive_id, d.server,
                  d.server[0] ? "\\" : "", d.label);
}
