// What ovxcat dump and check know of the catalogs beyond the container format.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/isam/isam_walk.h"

// The catalog meaning of a record or key of a catalog file, chosen by the
// file's name (ASDB.RVK, AVFS.RVK ...); empty for a free record or a file the
// catalogs do not know. Records of the file records' chains are read from
// AVFH.RVK beside the file.
std::string catalog_record_text(const char* path, const IsamRecord& record);
std::string catalog_key_text(const char* path, int block, const std::uint8_t* key, int length);

// The catalogs' own invariants, for every Workstation Catalog (ASDB.RVK with
// ASNX.RVK) and Archive History (AVPA ... AVNX.RVK) whose files are all among
// paths: every key leads to a readable record that it describes, chains of
// copies end, keys 17 and 18 agree. One fault line each; returns the number
// of faults.
int catalog_check(int count, char** paths, const std::function<void(const std::string&)>& fault);
