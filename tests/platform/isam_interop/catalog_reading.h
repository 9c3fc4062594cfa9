// The catalogs as the second reader sees them: the fixture built by the
// catalog tool, every file of a catalog directory read back, and the checks
// that every key leads to a record that holds the key's bytes.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "platform/isam_interop/reader.h"

struct Catalog {
  std::map<std::string, FixedView> fixed;
  std::map<std::string, VarView> var;
  std::map<std::string, IndexView> index;
};

// Builds the workstation fixture with the catalog tool into a scratch
// directory (its "ws"); empty when the tool is not there.
std::filesystem::path build_fixture();

Catalog read_catalog(const std::filesystem::path& dir, Findings& f);

// Every key's position is an active record of its data file holding the
// key's bytes; keys 17 and 18 agree; copy chains run through active records.
// Fails the test (gtest) with `where` in front.
void check_keys(const Catalog& c, const std::string& where);
