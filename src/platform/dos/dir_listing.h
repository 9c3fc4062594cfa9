// Shared inside the DOS layer only: the names of a host directory as the drive
// shows them.
#pragma once

#include <vector>

// One host spelling of a DOS name (both are 8.3 names, at most 12 characters).
struct ListedName {
    char dos[16];   // as the drive shows it, upper case, zero-padded
    char host[13];  // as the host spells it
};

// The 8.3 names of open host directory dir_fd that match a DOS pattern, one
// record per host spelling, sorted by DOS name; the spellings of one DOS name
// follow each other, most preferred first. 0, or the host errno of reading
// the directory.
int list_dos_names(int dir_fd, const char* pattern, std::vector<ListedName>* out);
