// Shared inside the NetWare layer only: the choice between the NetWare route
// and the DOS route, and the preparation of a path for the NetWare route.
#pragma once

#include <string>

// NetWare mode, for the drive that DOS has current: the network state holds a
// NetWare drive and it is still the current drive (a drive selected since the
// last probe is served by DOS).
bool on_netware_drive();

// True for a path of 128 characters or more (error 7; never sent to the shell).
bool too_long_for_shell(const std::string& path);

enum class Prepare { Lookup, FileInfo, MakeDir };

// The path for the shell: a drive prefix naming current_drive is dropped
// (for FileInfo a bare prefix becomes "."; for MakeDir only a prefix typed in
// upper case counts); for another drive a bare prefix gets "." appended. True
// when a drive letter is left, and the path takes the DOS route.
bool prepare_path(const char* path, Prepare kind, std::string* out);
