// A file that a save or a migration has put on the volume, its copy recorded
// in the catalog: it is no longer "modified since it was last archived".
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

// Clears the archive attribute of the file and records `when` as its last
// archive date and time (what a NetWare drive shows), while the file is still
// the version copied: `size` bytes and the packed DOS date and time `packed`.
// A file changed meanwhile keeps its attribute. False when the file was left
// as it is; the copy counts all the same.
bool mark_archived(const std::string& dos_path, std::uint64_t size, std::uint32_t packed, std::time_t when);
