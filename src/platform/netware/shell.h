// The NetWare shell as the program reaches it: INT 21h functions E2h, E3h, E9h,
// EFh and F0h. On this machine the shell is emulated over the drive table: it is
// present when a drive is a server volume (server= and volume= in OVX_DRIVES).
//
// Connection IDs number the servers 1 to 8 in the order of their first drive
// letter; the drive connection table gives each server drive its server's ID.
// Directory handles are a table of directories on the server volumes: every
// server drive has a permanent handle whose directory is the drive's current
// directory, and temporary handles name a directory of their own. Bindery
// objects are the host's users: the object ID is the uid, the object name the
// user name in upper case, "IDENTIFICATION" the user's full name.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/netware/nw_requests.h"

// Function numbers (AH).
constexpr uint8_t NW_DIRECTORY_SERVICES = 0xE2;  // request/reply buffers
constexpr uint8_t NW_SERVER_SERVICES = 0xE3;     // request/reply buffers
constexpr uint8_t NW_DRIVE_HANDLE = 0xE9;        // AL 00h: directory handle of drive DX
constexpr uint8_t NW_SHELL_TABLES = 0xEF;        // AL 02h: drive connection table, 04h: server names
constexpr uint8_t NW_CONNECTIONS = 0xF0;         // AL 02h: default, 05h: primary connection ID

// Subfunctions of the register calls (AL).
constexpr uint8_t NW_GET_DRIVE_HANDLE = 0x00;    // E9h
constexpr uint8_t NW_CONNECTION_TABLE = 0x02;    // EFh
constexpr uint8_t NW_SERVER_NAME_TABLE = 0x04;   // EFh
constexpr uint8_t NW_DEFAULT_CONNECTION = 0x02;  // F0h
constexpr uint8_t NW_PRIMARY_CONNECTION = 0x05;  // F0h

// The shell's tables (EFh): the drive connection table has one byte per drive
// 0-31 (0 = A), the connection ID of its server or 0; the server name table
// one zero-filled 48-byte entry per connection, the first for connection 1.
constexpr int NW_MAX_CONNECTIONS = 8;
constexpr int NW_DRIVE_SLOTS = 32;
constexpr size_t NW_SERVER_ENTRY = 48;

// The registers of one INT 21h call into the shell.
struct ShellRegisters {
    uint8_t ah = 0;                  // function
    uint8_t al = 0;                  // subfunction in; result out
    uint16_t dx = 0;                 // drive number (E9h)
    const uint8_t* ds_si = nullptr;  // request buffer
    uint8_t* es_di = nullptr;        // reply buffer
    const uint8_t* es_si = nullptr;  // out: the table asked for (EFh)
};

// Calls the shell. Without a server drive no shell is loaded: E9h, EFh and F0h
// answer 0 (no connection, no handle, ES:SI null) and buffer requests fail with
// NW_FAILURE, never with a success they did not have.
void shell_interrupt(ShellRegisters* r);

// The shell behind shell_interrupt: the emulated one (nullptr), or another,
// such as a test's recorder of requests. Returns the one set before.
using ShellBackend = void (*)(ShellRegisters* r);
ShellBackend set_shell_backend(ShellBackend backend);

// A buffer request: function in AH, request at DS:SI, reply at ES:DI; returns
// AL, the completion code (0 = success).
int shell_request(uint8_t function, const uint8_t* request, uint8_t* reply);
