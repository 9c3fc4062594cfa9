#include "catalog/volume_records.h"

#include <cstring>

#include "catalog/record_text.h"

// Volume record (70 bytes, file 1; keys 11 and 13)
//   OFFSET SIZE  FIELD
//        0    2  not used here
//        2    2  volume number (key 11, first part of key 12)
//        4   10  rotation reference: the key 10 value of its rotation record
//       14    4  last format, time value
//       18    4  last update
//       22    4  last retrieve
//       26    4  capacity, bytes
//       30    4  bytes held by save copies
//       34    4  bytes held by checkpoint copies
//       38    4  bytes available
//       42   12  volume name, name field (key 13)
//       54   16  not used here
namespace {
constexpr int off_number = 2, off_reference = 4, off_format = 14, off_update = 18, off_retrieve = 22;
constexpr int off_capacity = 26, off_saves = 30, off_checkpoints = 34, off_available = 38;
constexpr int off_name = 42, off_engine54 = 54;
static_assert(off_format == off_reference + rotation_reference_size);
static_assert(off_engine54 + 16 == volume_record_size);

// Rotation record (32 bytes, file 1; key 10)
//   OFFSET SIZE  FIELD
//        4    1  slot number n: bit n - 1 of the file records' slot masks
//       10    4  bytes of permanent saves
//       14    4  bytes of reusable checkpoints
//   Every other byte is kept as read.
constexpr int rot_slot = 4, rot_saves = 10, rot_checkpoints = 14;

// Volume contents entry (6 bytes: the value of key 12)
//   OFFSET SIZE  FIELD
//        0    2  volume number
//        2    2  file set number
//        4    2  drive number
}  // namespace

void decode_volume_record(const std::uint8_t* b, VolumeRecord* r) {
    std::memcpy(r->engine0, b, 2);
    r->number = get_i16(b + off_number);
    std::memcpy(r->rotation_reference, b + off_reference, rotation_reference_size);
    r->last_format = get_i32(b + off_format);
    r->last_update = get_i32(b + off_update);
    r->last_retrieve = get_i32(b + off_retrieve);
    r->capacity = get_u32(b + off_capacity);
    r->permanent_saves = get_u32(b + off_saves);
    r->checkpoints = get_u32(b + off_checkpoints);
    r->available = get_u32(b + off_available);
    std::memcpy(r->name, b + off_name, 12);
    std::memcpy(r->engine54, b + off_engine54, 16);
}

void encode_volume_record(const VolumeRecord& r, std::uint8_t* b) {
    std::memcpy(b, r.engine0, 2);
    put_i16(b + off_number, r.number);
    std::memcpy(b + off_reference, r.rotation_reference, rotation_reference_size);
    put_i32(b + off_format, r.last_format);
    put_i32(b + off_update, r.last_update);
    put_i32(b + off_retrieve, r.last_retrieve);
    put_u32(b + off_capacity, r.capacity);
    put_u32(b + off_saves, r.permanent_saves);
    put_u32(b + off_checkpoints, r.checkpoints);
    put_u32(b + off_available, r.available);
    std::memcpy(b + off_name, r.name, 12);
    std::memcpy(b + off_engine54, r.engine54, 16);
}

void decode_rotation_record(const std::uint8_t* b, RotationRecord* r) {
    std::memcpy(r->raw, b, rotation_record_size);
    r->slot = b[rot_slot];
    r->permanent_saves = get_u32(b + rot_saves);
    r->checkpoints = get_u32(b + rot_checkpoints);
}

void encode_rotation_record(const RotationRecord& r, std::uint8_t* b) {
    std::memcpy(b, r.raw, rotation_record_size);
    b[rot_slot] = r.slot;
    put_u32(b + rot_saves, r.permanent_saves);
    put_u32(b + rot_checkpoints, r.checkpoints);
}

void decode_volume_contents(const std::uint8_t* k, VolumeContents* out) {
    out->volume = get_i16(k);
    out->file_set = get_i16(k + 2);
    out->drive = get_i16(k + 4);
}

void encode_volume_contents(const VolumeContents& in, std::uint8_t* k) {
    put_i16(k, in.volume);
    put_i16(k + 2, in.file_set);
    put_i16(k + 4, in.drive);
}
