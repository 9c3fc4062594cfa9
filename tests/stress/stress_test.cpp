// The long runs of catalog writes through the real program, started headless
// on copies of the workstation fixture:
// - two programs started together on a directory with new sub-directories:
//   both register them, each one exactly once;
// - two programs started together on a new label of the start drive: one
//   drive record for it, its root name registered once;
// - one program killed at a random moment while it registers: every file
//   opens afterwards (a write cut short undone), with the old state or the new.
// After every round the second reader and ovxcat check must find the catalogs
// sound. Each test prints its rounds and the rounds that failed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "platform/isam/isam.h"
#include "platform/isam_interop/catalog_reading.h"
#include "platform/isam_interop/le.h"

namespace fs = std::filesystem;

namespace {

int rounds(int fallback) {
  const char* text = std::getenv("OVX_STRESS_ROUNDS");
  return text && std::atoi(text) > 0 ? std::atoi(text) : fallback;
}

std::string build_dir() { return std::getenv("OVX_BUILD"); }

std::string read_text(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// OVX_DRIVES for a workstation in ws, drive C with the given label.
std::string drives(const fs::path& ws, const std::string& label) {
  return "C=" + (ws / "c").string() + ",label=" + label + ";D=" + (ws / "d").string() +
         ",label=WORKDISK12;F=" + (ws / "f").string() + ",label=SYSVOL,server=SERVER1,volume=SYS;E=" +
         (ws / "e").string() + ",label=SCRATCH";
}

// Starts the program headless in dir; it leaves at once through the Quit menu.
pid_t start_program(const fs::path& dir, const std::string& drive_map, const fs::path& screen, const fs::path& keys) {
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(120);
    setenv("OVX_DRIVES", drive_map.c_str(), 1);
    setenv("OVX_KEYS", keys.c_str(), 1);
    setenv("OVX_SCREEN", screen.c_str(), 1);
    if (!freopen("/dev/null", "r", stdin) || !freopen((screen.string() + ".out").c_str(), "w", stdout)) _exit(121);
    const std::string program = build_dir() + "/ovxmenu";
    execl(program.c_str(), program.c_str(), "//", static_cast<char*>(nullptr));
    _exit(122);
  }
  return pid;
}

// What a run that ended on its own left: nothing fatal on the screen or out.
std::string fatal_signs(const fs::path& screen, int status) {
  std::string problems;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) problems += "exit status " + std::to_string(status) + "; ";
  const std::string dump = read_text(screen), out = read_text(screen.string() + ".out");
  for (const char* sign : {"Unexpected internal error", "Corrupt", "corrupt", "Could not"})
    if (dump.find(sign) != std::string::npos) problems += std::string("the screen says \"") + sign + "\"; ";
  if (out.find("c-tree fatal") != std::string::npos) problems += out + "; ";
  return problems;
}

// The catalogs of ws/c/OVX as the second reader and ovxcat check see them.
std::string unsound(const fs::path& ws) {
  const fs::path dir = ws / "c" / "OVX";
  Findings f;
  Catalog c = read_catalog(dir, f);
  std::string problems = f.text();
  {
    // check_keys reports through the test; count what it adds.
    const testing::TestResult* result = testing::UnitTest::GetInstance()->current_test_info()->result();
    const int before = result->total_part_count();
    check_keys(c, dir.string() + ": ");
    if (result->total_part_count() != before) problems += "keys do not lead to their records; ";
  }
  std::string command = build_dir() + "/ovxcat check " + dir.string() + "/*.RVK > /dev/null 2>&1";
  if (std::system(command.c_str()) != 0) problems += "ovxcat check finds faults; ";
  return problems;
}

// How often each directory path is recorded.
std::map<std::string, int> recorded(const fs::path& ws) {
  Findings f;
  Catalog c = read_catalog(ws / "c" / "OVX", f);
  std::map<std::string, int> paths;
  for (const auto& [pos, rec] : c.var["AVPA.RVK"].records)
    if (rec.size() > 2) ++paths[std::string(reinterpret_cast<const char*>(rec.data() + 2))];
  return paths;
}

class CatalogStress : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (std::getenv("OVX_BUILD") && fs::exists(build_dir() + "/ovxmenu")) built = build_fixture();
  }
  static void TearDownTestSuite() {
    if (!built.empty()) fs::remove_all(built.parent_path());
  }
  void SetUp() override {
    if (built.empty()) GTEST_SKIP() << "ovxmenu and ovxcat are not built";
    char pattern[] = "/tmp/ovx-stress-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    scratch = pattern;
    keys = scratch / "keys";
    std::ofstream(keys) << "<F10>d<Enter>\n";
  }
  void TearDown() override {
    if (!scratch.empty()) fs::remove_all(scratch);
  }
  fs::path fresh_workstation() {
    const fs::path ws = scratch / "ws";
    fs::remove_all(ws);
    fs::copy(built, ws, fs::copy_options::recursive);
    return ws;
  }
  void report(const char* what, int total, int failed, const std::string& more = "") {
    std::printf("%s: %d rounds, %d failed%s\n", what, total, failed, more.c_str());
    RecordProperty("rounds", total);
    RecordProperty("failed", failed);
    EXPECT_EQ(failed, 0);
  }

  static fs::path built;
  fs::path scratch, keys;
};

fs::path CatalogStress::built;

TEST_F(CatalogStress, TwoProgramsRegisterNewDirectoriesTogether) {
  const int total = rounds(100);
  int failed = 0;
  for (int round = 0; round < total; ++round) {
    const fs::path ws = fresh_workstation(), letters = ws / "c" / "LETTERS";
    std::vector<std::string> fresh;
    for (int i = 0; i < 30; ++i) {
      const std::string name = std::string("N").append(std::to_string(i));
      fs::create_directory(letters / name);
      fresh.push_back(std::string("\\LETTERS\\").append(name));
    }
    const std::string map = drives(ws, "DATADISK");
    pid_t a = start_program(letters, map, scratch / "a.screen", keys);
    pid_t b = start_program(letters, map, scratch / "b.screen", keys);
    int sa = 0, sb = 0;
    waitpid(a, &sa, 0);
    waitpid(b, &sb, 0);
    std::string problems = fatal_signs(scratch / "a.screen", sa) + fatal_signs(scratch / "b.screen", sb) + unsound(ws);
    std::map<std::string, int> paths = recorded(ws);
    for (const std::string& p : fresh)
      if (paths[p] != 1) problems += p + " recorded " + std::to_string(paths[p]) + " times; ";
    if (!problems.empty()) {
      ++failed;
      ADD_FAILURE() << "round " << round << ": " << problems;
    }
  }
  report("two programs, new directories", total, failed);
}

TEST_F(CatalogStress, TwoProgramsStartOnANewDriveLabelTogether) {
  const int total = rounds(100);
  int failed = 0;
  for (int round = 0; round < total; ++round) {
    const fs::path ws = fresh_workstation();
    const std::string label = "NEW" + std::to_string(round);
    const std::string map = drives(ws, label);
    pid_t a = start_program(ws / "c", map, scratch / "a.screen", keys);
    pid_t b = start_program(ws / "c", map, scratch / "b.screen", keys);
    int sa = 0, sb = 0;
    waitpid(a, &sa, 0);
    waitpid(b, &sb, 0);
    std::string problems = fatal_signs(scratch / "a.screen", sa) + fatal_signs(scratch / "b.screen", sb) + unsound(ws);
    Findings f;
    Catalog c = read_catalog(ws / "c" / "OVX", f);
    int records = 0;
    for (const auto& [pos, rec] : c.var["ASDB.RVK"].records)
      if (rec.size() == 78 && std::string(reinterpret_cast<const char*>(rec.data() + 16)) == label) ++records;
    if (records != 1) problems += "label " + label + " has " + std::to_string(records) + " drive records; ";
    if (recorded(ws)["ARCH1:" + label] != 1) problems += "its root name is not recorded once; ";
    if (!problems.empty()) {
      ++failed;
      ADD_FAILURE() << "round " << round << ": " << problems;
    }
  }
  report("two programs, new drive label", total, failed);
}

TEST_F(CatalogStress, AKillDuringRegistrationLeavesTheOldStateOrTheNew) {
  const int total = rounds(1000);
  std::mt19937 rng(20261224);
  int failed = 0, undone = 0, cut = 0;
  for (int round = 0; round < total; ++round) {
    const fs::path ws = fresh_workstation(), letters = ws / "c" / "LETTERS";
    for (int i = 0; i < 30; ++i) fs::create_directory(letters / std::string("K").append(std::to_string(i)));
    pid_t pid = start_program(letters, drives(ws, "DATADISK"), scratch / "k.screen", keys);
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 60000));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFSIGNALED(status)) ++cut;
    // Every file opens: whatever was cut short is undone on opening.
    std::string problems;
    isam_init(6, 32, 4);
    int number = 1;
    for (const char* name : {"AVPA.RVK", "AVFC.RVK", "AVFH.RVK", "AVFS.RVK", "AVFT.RVK", "AVNX.RVK", "ASDB.RVK", "ASNX.RVK"}) {
      const fs::path file = ws / "c" / "OVX" / name;
      int r = isam_open(number, file.c_str(), ISAM_SHARED);
      if (r != 0) problems += std::string(name) + " does not open (error " + std::to_string(r) + "); ";
      if (r == 0 && isam_rolled_back(number)) ++undone;
      number += std::string(name).find("NX") != std::string::npos ? 10 : 1;
    }
    isam_stop();
    problems += unsound(ws);
    for (const auto& [path, times] : recorded(ws))
      if (times != 1) problems += path + " recorded " + std::to_string(times) + " times; ";
    if (!problems.empty()) {
      ++failed;
      ADD_FAILURE() << "round " << round << ": " << problems;
    }
  }
  report("kill during registration", total, failed,
         ", " + std::to_string(cut) + " killed before they ended, " + std::to_string(undone) + " files undone");
}

}  // namespace
