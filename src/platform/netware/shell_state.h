// Shared inside the NetWare layer only: the emulated shell's tables and the
// paths of its requests.
#pragma once

#include <cstdint>
#include <string>

#include "platform/dos/dos_path.h"
#include "platform/netware/shell.h"

struct NwHandle {
    uint8_t number = 0;      // 0: slot free
    bool permanent = false;  // the drive's own handle: its directory is the drive's current one
    char drive = 0;          // the server drive whose volume holds the directory
    char letter = 0;         // the letter that names the handle
    std::string dir;         // temporary handle: directory from the volume root ("\", "\USERS")
};

// The text in upper case, as the shell compares names.
std::string shell_upper(std::string text);

// Brings the tables in line with the drive table, rebuilding them (and
// dropping every temporary handle) when it changed. False when no drive is a
// server volume: no shell is loaded.
bool shell_sync();

int shell_connection_of(char drive);  // 0: not a server drive with a connection
int shell_primary_connection();       // 1 with any server, else 0
int shell_default_connection();       // the current drive's connection, else the primary one
const uint8_t* shell_connection_table();  // NW_DRIVE_SLOTS bytes
const uint8_t* shell_server_table();      // NW_MAX_CONNECTIONS entries of NW_SERVER_ENTRY bytes

uint8_t shell_drive_handle(char drive);  // the drive's permanent handle, 0 when none
const NwHandle* shell_handle(uint8_t number);
// The handle's directory from the volume root ("\USERS\JOE").
std::string shell_handle_dir(const NwHandle& handle);
// 0 with *number, or NW_NO_MORE_HANDLES.
int shell_alloc_handle(char drive, char letter, const std::string& dir, uint8_t* number);
// 0, or NW_BAD_DIRECTORY_HANDLE (free slot or permanent handle).
int shell_free_handle(uint8_t number);
// True when a temporary handle or a drive's current directory names the
// directory dir (from the volume root) of a drive, or lies below it.
bool shell_directory_in_use(char drive, const std::string& dir);

// The DOS path ("F:\USERS\JOE\X") that a request path names against a handle:
// relative to the handle's directory, from the volume root after a leading
// backslash or slash, or "VOLUME:PATH" (also "SERVER/VOLUME:PATH") on a volume
// of the handle's server. 0, NW_BAD_DIRECTORY_HANDLE, NW_NO_SUCH_VOLUME.
int shell_target(uint8_t handle, const std::string& path, std::string* dos_path);
// Resolves a request path to its host entry through the drive layer, which
// keeps it inside the drive's root; the run-time error number is left as it
// was. 0, NW_BAD_DIRECTORY_HANDLE, NW_NO_SUCH_VOLUME, NW_INVALID_PATH, or
// NW_FAILURE when the drive does not answer.
int shell_resolve(uint8_t handle, const std::string& path, DosPath* out);
