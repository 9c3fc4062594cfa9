// Shared inside the DOS layer only: finding the host entry of a DOS name, and
// keeping symbolic links inside the drive's root.
#pragma once

#include <string>
#include <vector>

#include "platform/dos/drives.h"

struct HostEntry {
    std::string name;     // host spelling
    bool is_dir = false;  // the entry (or the target of its link) is a directory
};

// Finds the host entry of an upper case DOS name inside host directory dir:
// the upper case spelling first, then the lower case one, then any other
// spelling that is an 8.3 name, in byte order. Links that lead outside the
// drive's root count as absent. 0 when found, ENOENT when absent, else the
// host errno of the failing call.
int host_lookup(const DosDrive& drive, const std::string& dir, const std::string& name, HostEntry* out);

// The host names in directory dir that spell the upper case DOS name
// otherwise than all in upper or all in lower case ("Read.Me" for READ.ME),
// most preferred first (host_spellings.cpp). 0, or the host errno of reading
// the directory (ENOENT when it is not there).
int other_spellings(const std::string& dir, const std::string& name, std::vector<std::string>* out);

// For a host path that is a symbolic link: true when its target exists inside
// the drive's root (is_dir tells whether it is a directory).
bool link_within_root(const DosDrive& drive, const std::string& path, bool* is_dir);

// lstat of a drive entry, through the call set_entry_stat_call put in place.
int entry_lstat(const std::string& path, struct stat* st);
// The same for a name inside open directory dir_fd whose host path is dir:
// relative to the directory, unless another call has been put in place (it is
// then given the whole path).
int entry_lstat_at(int dir_fd, const std::string& dir, const char* name, struct stat* st);

// True when real (a path with links resolved) is the root or lies below it.
bool within_root(const DosDrive& drive, const std::string& real);
