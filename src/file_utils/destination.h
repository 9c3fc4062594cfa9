// What copy and move make of a typed destination.
#pragma once

#include <string>

// The destination without blanks at either end.
std::string stripped_destination(const char* destination);

// The source's name (after its last backslash, or all of it) inside a
// directory: a backslash between them unless the directory ends with ":"
// or a backslash ("C:\OUT" -> "C:\OUT\A.TXT", "B:" -> "B:A.TXT").
std::string into_directory(const std::string& directory, const char* source);

// True for a path that only a directory can be ("C:\NEW\"): a file is never
// made or moved under it when no such directory is there.
bool directory_form(const std::string& path);
