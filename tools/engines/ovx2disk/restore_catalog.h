// What a restore changes in the catalogs besides the migrated state of the
// files that came back (clear_migrated, catalog/file_sets.h): the last
// retrieve time of each volume read (Workstation Catalog, files 1 and 7), in
// a catalog write that lands whole or not at all.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

// Sets the last retrieve time of the volume record of that name. True when
// the write landed (or there is no such volume, nothing to change).
bool note_volume_retrieved(const std::string& volume, std::time_t when);
