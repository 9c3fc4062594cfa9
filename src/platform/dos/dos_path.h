// DOS paths on the emulated drives.
//
// A DOS path is an optional drive letter and ":", then components separated by
// backslashes (or slashes), absolute from "\" or relative to the drive's current
// directory; "." and ".." are understood, and ".." at the root stays at the
// root. Names are case-insensitive 8.3 names; a host entry is found by its upper
// case name first, then its lower case name, then any other spelling in byte
// order. Host names that are not 8.3 are not on the drive, and a symbolic link
// that leads outside the drive's root is not followed. A path of 128 characters
// or more fails with error number 7.
#pragma once

#include <string>

constexpr int DOS_PATH_MAX = 127;   // longest DOS path, drive letter included
constexpr int DOS_CWD_SIZE = 144;   // room for "X:" and a current directory

struct DosPath {
    char drive = 0;                // upper case letter
    char dos[DOS_PATH_MAX + 1];    // canonical path from the root: "\" or "\USERS\JOE"
    std::string host;              // host path; for a missing last name, the name it would get
    bool exists = false;           // the last component exists on the host
    bool is_dir = false;           // ... and is a directory
};

// Resolves a DOS path. 0 when every directory on the way exists (the last
// component may be missing: see exists); otherwise a DOS function error code:
// DOSERR_PATH_NOT_FOUND (also for a path too long, which sets error number 7,
// and for a name that is not a DOS name), DOSERR_INVALID_DRIVE, DOSERR_NOT_READY
// (the drive's directory is gone or answers with an I/O error).
int dos_resolve(const char* path, DosPath* out);

// The host path of a DOS path (for callers that open files through host calls,
// such as the ISAM kit): 0, or -1 with the error number set.
int dos_host_path(const char* path, std::string* host);

// 19h: the current drive, 0 = A.
int dos_current_disk();
// 0Eh: makes drive n (0 = A) current when it is mapped; returns the number of
// drive letters (26). Check with dos_current_disk.
int dos_select_disk(int drive);

// The current directory of a drive (0 = the current drive, 1 = A) as a path from
// the root, "\" or "\USERS\JOE": 0, or DOSERR_INVALID_DRIVE.
int dos_drive_directory(int drive, char* buffer, int size);

// The current directory of a drive as text to store, "X:\DIR"; translated from a
// host directory inside the drive: used at start and by the environment.
// Returns 0 and fills *out; 1 when the host directory lies in no drive or a
// name on the way is no DOS name; 2 when its path is too long for DOS (128
// characters or more with the drive), *out then holding that path.
int dos_path_from_host(const char* host_dir, std::string* out);
