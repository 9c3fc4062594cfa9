// ovxcat repair: the entries a catalog's index must hold, and the positions
// the old index names in each data file.
#pragma once

#include "repair.h"

// By data file name, the positions the salvaged entries name (and the copy
// records along the chains of the file records named).
std::map<std::string, std::set<std::uint32_t>> named_positions(const std::string& dir, const CatalogFileShape& index,
                                                               const KeyEntries& salvaged);
// From the data files in r.dir (sound by now) and the salvaged entries.
KeyEntries history_keys(RepairState& r, const KeyEntries& salvaged);
KeyEntries workstation_keys(RepairState& r, const KeyEntries& salvaged, int key10_length);
