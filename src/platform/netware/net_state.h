// The network state: whether a NetWare shell is loaded and whether the current
// drive is a server volume. Replaced on every drive selection by
// net_probe_drive.
#pragma once

#include <cstdint>

constexpr uint16_t NET_SHELL = 2;  // a shell with a primary connection is loaded
constexpr uint16_t NET_DRIVE = 4;  // the current drive is mapped to a server volume

uint16_t net_flags();
char current_drive();          // letter of the probed drive, upper case (0 before any probe)
uint16_t drive_connection();   // connection ID (1-8) of its server
uint8_t drive_handle();        // the shell's directory handle of the drive (its current directory)
uint8_t root_handle();         // a temporary handle on the root of the drive's volume
const char* server_name();     // its file server's name, up to 47 characters

// NetWare mode: NET_SHELL and NET_DRIVE both set.
bool netware_mode();

// Probes drive n (1 = A): sets current_drive and the state above and returns
// net_flags. The root handle of the previous probe is given back to the shell
// first, so that repeated drive selections do not use up the handle table.
uint16_t net_probe_drive(int n);
