// The catalogs after the engine has written file sets into the workstation
// fixture, read by the second reader: every container sound, every key's
// position an active record holding the key's bytes, every chain whole.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/isam_interop/catalog_reading.h"

namespace fs = std::filesystem;

namespace {

TEST(EngineFiles, TheCatalogsReadBackWholeAfterCheckpointSaveAndMigrate) {
  const char* build = std::getenv("OVX_BUILD");
  const fs::path ws = build_fixture();
  if (ws.empty() || !fs::exists(fs::path(build) / "ovx2tape")) GTEST_SKIP() << "the engine is not built";
  const std::string drives = "C=" + (ws / "c").string() + ",label=DATADISK;D=" + (ws / "d").string() +
                             ",label=WORKDISK12;F=" + (ws / "f").string() +
                             ",label=SYSVOL,server=SERVER1,volume=SYS";
  std::ofstream(ws / "c" / "OVX" / "COMMANDS") << "\\WP51\\README.TXT\r\n\\LETTERS\\INDEX10.DAT\r\n";
  for (const char* switches : {"/fc C:", "/fs C:", "/sm C: '/cC:\\OVX\\COMMANDS'"}) {
    const std::string command = "cd " + (ws / "c").string() + " && OVX_DRIVES='" + drives + "' OVX_TAPES=" +
                                (ws.parent_path() / "tapes").string() + " " + build + "/ovx2tape // " + switches +
                                " --quiet >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << switches;
  }
  for (const char* drive : {"c"}) {
    const fs::path dir = ws / drive / "OVX";
    Findings f;
    Catalog c = read_catalog(dir, f);
    EXPECT_TRUE(f.problems.empty()) << dir << "\n" << f.text();
    check_keys(c, dir.string() + ": ");
  }
  fs::remove_all(ws.parent_path());
}

}  // namespace
