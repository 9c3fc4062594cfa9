// NetWare shell requests, each wrapped in one small operation. Every wrapper
// returns the shell's completion code (0 = success) unless said otherwise;
// output arguments are written only on success and only where the caller passed
// a place for them (nullptr: not wanted). Text outputs take the size of the
// caller's buffer and are cut to fit, always terminated.
#pragma once

#include <cstddef>
#include <cstdint>

// Reverse the bytes of a 16-bit and of a 32-bit value: numbers inside shell
// request fields are stored high byte first. A NetWare date-and-time field
// (date word, then time word, each high byte first) read low byte first and
// swapped is a packed date/time with the date in the high half.
constexpr uint16_t swap_word(uint16_t v) { return uint16_t((v >> 8) | (v << 8)); }
constexpr uint32_t swap_long(uint32_t v) {
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}
static_assert(swap_word(0x1234) == 0x3412 && swap_long(0x12345678) == 0x78563412);

// Completion codes (AL after a buffer request).
constexpr int NW_SUCCESS = 0x00;
constexpr int NW_NO_CREATE_PRIVILEGES = 0x84;
constexpr int NW_NO_DELETE_PRIVILEGES = 0x8A;
constexpr int NW_NO_MODIFY_PRIVILEGES = 0x8C;
constexpr int NW_NO_SUCH_VOLUME = 0x98;
constexpr int NW_DIRECTORY_FULL = 0x99;
constexpr int NW_BAD_DIRECTORY_HANDLE = 0x9B;
constexpr int NW_INVALID_PATH = 0x9C;
constexpr int NW_NO_MORE_HANDLES = 0x9D;
constexpr int NW_DIRECTORY_IN_USE = 0x9F;
constexpr int NW_DIRECTORY_NOT_EMPTY = 0xA0;
constexpr int NW_NO_SUCH_SEGMENT = 0xEC;
constexpr int NW_NO_SUCH_PROPERTY = 0xFB;
constexpr int NW_NO_SUCH_OBJECT = 0xFC;
constexpr int NW_FAILURE = 0xFF;  // also: no more matching files, already exists

// Search attributes that every file scan and file update passes: hidden and
// system files included.
constexpr uint8_t NW_SEARCH_ALL = 6;
// Maximum rights mask for a new directory.
constexpr uint8_t NW_ALL_RIGHTS = 0xFF;

constexpr size_t NW_FILE_NAME_SIZE = 15;       // a scanned file name: 14 bytes and a terminator
constexpr size_t NW_PROPERTY_VALUE_SIZE = 128;  // one property segment
constexpr size_t NW_SERVER_NAME_SIZE = 48;      // a server name: 47 characters and a terminator

// Directories (E2h). path is relative to the handle's directory, from the
// volume root when it starts with a backslash or slash, or "VOLUME:PATH".
int nw_create_directory(uint8_t handle, const char* path, uint8_t rights);
int nw_delete_directory(uint8_t handle, const char* path);
// A temporary handle on the directory path, named by a drive letter; the new
// handle and the effective rights mask come back.
int nw_temp_handle(uint8_t handle, const char* path, char letter, uint8_t* new_handle, uint8_t* rights);
int nw_free_handle(uint8_t handle);
// The handle's directory as "VOLUME:DIR/SUB" ("SYS:" at the root).
int nw_directory_path(uint8_t handle, char* buffer, size_t size);

// The bindery (E3h).
int nw_object_name(uint32_t object_id, char* name, size_t size, uint16_t* type);
// One 128-byte segment of a property value (value: NW_PROPERTY_VALUE_SIZE bytes).
int nw_read_property(const char* name, uint16_t type, const char* property, uint8_t segment, uint8_t* value,
                     uint8_t* more, uint8_t* flags);

// File information (E3h). sequence: in, the caller's value (nullptr: 0xFFFF, the
// start); out, the value that continues the scan. name: NW_FILE_NAME_SIZE bytes.
// Dates are DOS date words, date-and-times packed date/times (date high).
int nw_scan_file_info(uint8_t handle, const char* path, uint8_t search_attributes, uint16_t* sequence, char* name,
                      uint8_t* attributes, uint8_t* extended, uint32_t* size, uint16_t* created,
                      uint16_t* accessed, uint32_t* updated, uint32_t* archived, uint32_t* owner);
// Writes a file's information back (a missing date is sent as 0). The emulated
// shell puts the last access date back on the host file; a date of 0 or the
// date the file already has leaves it alone.
int nw_set_file_info(uint8_t handle, const char* path, uint8_t search_attributes, uint8_t attributes,
                     uint8_t extended, const uint16_t* created, const uint16_t* accessed, const uint32_t* updated,
                     const uint32_t* archived, uint32_t owner);

// Drives and connections (EFh, E9h, F0h).
// drive: 0-31 (0 = A). Gives the drive's entry in the connection ID table and
// its directory handle; returns the handle's status flags: bit 0 permanent,
// bit 1 temporary network handle (0: not a network drive).
int nw_drive_info(int drive, uint16_t* connection, uint8_t* handle);
// The primary connection ID, 0 when there is none (no shell).
int nw_primary_connection();
// The server name of a connection (1-8; 0: the default connection). 0, or
// NW_FAILURE (0xFF) when the connection has no server.
int nw_server_name(int connection, char* buffer, size_t size);
