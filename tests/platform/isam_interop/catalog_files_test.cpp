// The catalogs of the workstation fixture, as the catalog tool writes them
// through the kit, read by the second reader: every container sound, and every
// key's position an active record of its data file that holds the key's bytes.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/isam_interop/catalog_reading.h"

namespace fs = std::filesystem;

namespace {

TEST(CatalogFiles, TheFixtureCatalogsReadBackWhole) {
  const fs::path ws = build_fixture();
  if (ws.empty()) GTEST_SKIP() << "the catalog tool is not built";
  int files = 0;
  for (const char* drive : {"c", "d", "f"}) {
    const fs::path dir = ws / drive / "OVX";
    Findings f;
    Catalog c = read_catalog(dir, f);
    EXPECT_TRUE(f.problems.empty()) << dir << "\n" << f.text();
    files += int(c.fixed.size() + c.var.size() + c.index.size());
    ASSERT_EQ(c.fixed.size(), 4u) << dir;
    EXPECT_FALSE(c.index.at("AVNX.RVK").keys.at(3).empty()) << dir << ": file records";
    check_keys(c, dir.string() + ": ");
  }
  EXPECT_EQ(files, 20);
  fs::remove_all(ws.parent_path());
}

}  // namespace
