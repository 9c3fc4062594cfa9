// The drive table of the emulated PC: letters mapped to host directories, like
// SUBST, from OVX_DRIVES:
//
//   C=/srv/data,label=DATADISK;F=/srv/sys,server=SERVER1,volume=SYS
//
// Entries are separated by ";", options by ","; label= is the volume label (at
// most 11 characters, empty when absent); server= and volume= make the drive a
// NetWare server volume. Unset: drive C is the user's home directory.
#pragma once

#include <string>

struct DosDrive {
    char letter = 0;        // 'A'..'Z'
    std::string root;       // host directory as configured
    std::string real_root;  // the same with symbolic links resolved; paths never leave it
    std::string label;      // volume label, upper case, at most 11 characters
    std::string server;     // file server name of a server volume, else empty
    std::string volume;     // volume name on that server ("SYS"), else empty
};

// Reads OVX_DRIVES (or takes the home directory as drive C), then sets the
// current drive and directory where the DOS session left them (below), else
// from the process's working directory. 0, or 1 with a readable message in
// *error.
int dos_init(std::string* error);
// The variable naming a DOS session's file: the programs that one shell runs
// share their current drive and directory through it, as DOS keeps them from
// one program to the next. ovxshell sets it for the programs it starts.
constexpr const char* dos_session_variable = "OVX_DOS_SESSION";
// Writes the current drive and directory to the session file, when there is
// one and they changed since it was last written: as the process ends
// (registered at the first change), and by a program that ends with _Exit
// before it does.
void dos_session_save();
// The working directory at dos_init when its path was too long for DOS (128
// characters or more with the drive), as a DOS path: the start is then the
// nearest directory above it that DOS can hold. Empty otherwise.
const char* dos_start_too_long();

// Parses a drive list of the OVX_DRIVES grammar and makes it the drive table;
// every drive's current directory becomes its root and the current drive the
// first drive. 0, or 1 with a message (malformed entry, letter given twice,
// path that does not exist) and the previous table kept.
int dos_set_drives(const char* text, std::string* error);

// The drive of a letter (either case), nullptr when it is not mapped.
const DosDrive* dos_drive(char letter);
// Drives in letter order: index 0 .. dos_drive_count() - 1.
int dos_drive_count();
const DosDrive* dos_drive_at(int index);
// True when the drive is a NetWare server volume (server= given).
bool dos_is_server_drive(char letter);
