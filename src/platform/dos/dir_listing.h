// Shared inside the DOS layer only: the names of a host directory as the drive
// shows them.
#pragma once

#include <string>
#include <vector>

// One DOS name and the host spellings that carry it, most preferred first.
struct ListedName {
    std::string dos;
    std::vector<std::string> spellings;
};

// The 8.3 names of host directory dir that match a DOS pattern, sorted by DOS
// name. 0, or the host errno of opendir.
int list_dos_names(const std::string& dir, const char* pattern, std::vector<ListedName>* out);
