// Records of the archive volumes in file 1: the volume record (70 bytes, keys
// 11 and 13), the rotation record (32 bytes, key 10) and the volume contents
// entry (the 6-byte value of key 12).
#pragma once

#include <cstdint>

#include "catalog/catalog_files.h"

struct VolumeRecord {
    std::uint8_t engine0[2] = {};                             // not used here
    std::int16_t number = 0;                                  // key 11
    std::uint8_t rotation_reference[rotation_reference_size] = {};  // key 10 value
    std::int32_t last_format = 0;
    std::int32_t last_update = 0;
    std::int32_t last_retrieve = 0;
    std::uint32_t capacity = 0;        // bytes
    std::uint32_t permanent_saves = 0; // bytes held by save copies
    std::uint32_t checkpoints = 0;     // bytes held by checkpoint copies
    std::uint32_t available = 0;       // bytes free
    std::uint8_t name[12] = {};        // name field, key 13
    std::uint8_t engine54[16] = {};    // not used here
};

void decode_volume_record(const std::uint8_t* bytes, VolumeRecord* out);
void encode_volume_record(const VolumeRecord& in, std::uint8_t* bytes);

struct RotationRecord {
    std::uint8_t slot = 0;             // bit slot - 1 of the slot masks
    std::uint32_t permanent_saves = 0;
    std::uint32_t checkpoints = 0;
    std::uint8_t raw[rotation_record_size] = {};  // the record as read
};

void decode_rotation_record(const std::uint8_t* bytes, RotationRecord* out);
void encode_rotation_record(const RotationRecord& in, std::uint8_t* bytes);

struct VolumeContents {
    std::int16_t volume = 0;
    std::int16_t file_set = 0;
    std::int16_t drive = 0;
};

void decode_volume_contents(const std::uint8_t* key, VolumeContents* out);
void encode_volume_contents(const VolumeContents& in, std::uint8_t* key);
