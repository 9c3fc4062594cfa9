// Making a new Workstation Catalog, as the suite's installer does.
#pragma once

#include "catalog/config_record.h"

// Creates "ASDB.RVK" (with the configuration record at position 518) and
// "ASNX.RVK" (keys 7 to 13) in the host directory dir, and closes them again.
// The kit must be initialised. 0, or the kit's error number (18 or 19 when a
// file is already there).
int create_workstation(const char* host_dir, const ConfigRecord& config);
