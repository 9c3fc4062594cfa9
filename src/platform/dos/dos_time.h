// Attributes and packed dates of host files.
//
// Packed date/time: one 32-bit number, date word high, time word low:
//   date  bits 15-9 year - 1980, 8-5 month, 4-0 day
//   time  bits 15-11 hour, 10-5 minute, 4-0 seconds / 2
// A phantom is an entry of size 0 whose seconds field is 31.
//
// Read-only is the owner's write permission. Hidden, system and archive, a
// packed date/time that the host time cannot express, and the last archive
// date/time persist in the extended attribute "user.ovx.dos" of the file, as
// text (see dos_xattr.cpp). Without extended attributes hidden and system are
// clear and archive is set.
#pragma once

#include <cstdint>
#include <ctime>

constexpr uint8_t DA_READONLY = 0x01;
constexpr uint8_t DA_HIDDEN = 0x02;
constexpr uint8_t DA_SYSTEM = 0x04;
constexpr uint8_t DA_LABEL = 0x08;
constexpr uint8_t DA_DIRECTORY = 0x10;
constexpr uint8_t DA_ARCHIVE = 0x20;

constexpr uint32_t packed_date_time(int year, int month, int day, int hour, int minute, int seconds_field) {
    return (uint32_t(year - 1980) << 25) | (uint32_t(month) << 21) | (uint32_t(day) << 16) |
           (uint32_t(hour) << 11) | (uint32_t(minute) << 5) | uint32_t(seconds_field);
}
constexpr bool is_phantom(uint64_t size, uint32_t packed) { return size == 0 && (packed & 0x1F) == 31; }

// Local time (TZ) conversions, clamped to 1980-01-01 .. 2107-12-31 23:59:58.
uint32_t packed_from_host_time(std::time_t t);
// The packed fields taken as local time (seconds = 2 x the seconds field).
std::time_t host_time_from_packed(uint32_t packed);

// What the drive shows of a host file or directory.
struct HostDosInfo {
    uint8_t attributes = 0;  // DA_* bits (DA_DIRECTORY for directories)
    uint32_t packed = 0;     // packed date/time
    uint64_t size = 0;       // 0 for directories
    bool has_archived = false;
    uint32_t archived = 0;   // last archive date/time, when recorded
};
// 0, or a host errno.
int host_dos_info(const char* host_path, HostDosInfo* out);
// Sets read-only, hidden, system and archive (other bits ignored). 0 or host errno.
int host_set_attributes(const char* host_path, uint8_t attributes);
// Sets the packed date/time: the host modification time where it can express
// it, and the extended attribute where it cannot (phantoms). 0 or host errno.
int host_set_packed(const char* host_path, uint32_t packed);
// Records the last archive date/time. 0 or host errno.
int host_set_archived(const char* host_path, uint32_t packed);

// The same through an open handle (57h get/set date and time). DOS codes.
int dos_get_file_time(int fd, uint32_t* packed);
int dos_set_file_time(int fd, uint32_t packed);

// 43h get/set file attributes on a DOS path: 0 or a DOS function error code.
int dos_get_attributes(const char* path, uint8_t* attributes);
int dos_set_attributes(const char* path, uint8_t attributes);
