// ovxcat repair on each kind of damage of the kit's corruption tests, done to
// the catalogs of the workstation fixture (index damage to AVNX.RVK, variable
// file damage to AVPA.RVK, fixed file damage to AVFS.RVK), and on a write cut
// short and a catalog another program holds. A repair either leaves catalogs
// that this reader and ovxcat check accept, holding what they held (or, where
// the damage took entries nothing else holds, a part of it, said so), with a
// copy of every file it changed; or it changes nothing.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "platform/isam/isam.h"
#include "platform/isam_interop/catalog_reading.h"
#include "platform/isam_interop/le.h"

#include "common/run_command.h"

namespace fs = std::filesystem;

namespace {

Bytes bytes_of(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void put_bytes(const fs::path& p, const Bytes& b) {
  std::ofstream(p, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(b.data()),
                                                             static_cast<std::streamsize>(b.size()));
}

std::map<std::string, Bytes> files_of(const fs::path& dir) {
  std::map<std::string, Bytes> out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file()) out[e.path().filename().string()] = bytes_of(e.path());
  return out;
}

std::uint32_t root_of(const Bytes& b, int block) { return get32(&b[64 * block + 40]); }
// The leftmost leaf of a key, down the first entries from its root.
std::uint32_t leaf_of(const Bytes& b, int block) {
  std::uint32_t pos = root_of(b, block);
  while (b[pos + 12] == 0) pos = get32(&b[pos + 14]);
  return pos;
}

// Free records and free spaces, so that the delete chain and the space index
// have something to lose: the kit makes some and frees half of them; the
// others hold records that no key names, as a write cut short long ago left.
void make_free_room(const fs::path& dir) {
  ASSERT_EQ(isam_init(6, 32, 4), 0);
  ASSERT_EQ(isam_open(1, (dir / "AVPA.RVK").c_str(), ISAM_PERMANENT), 0);
  ASSERT_EQ(isam_open(2, (dir / "AVFS.RVK").c_str(), ISAM_PERMANENT), 0);
  std::vector<IsamPos> spaces, records;
  for (int i = 0; i < 120; ++i) spaces.push_back(isam_new_vrecord(1, 20 + i % 40));
  for (int i = 0; i < 6; ++i) records.push_back(isam_new_record(2));
  for (std::size_t i = 0; i < spaces.size(); i += 2) ASSERT_EQ(isam_free_vrecord(1, spaces[i]), 0);
  for (std::size_t i = 1; i < spaces.size(); i += 2) ASSERT_EQ(isam_write_vrecord(1, spaces[i], "\0\0\\KEPT", 8), 0);
  for (std::size_t i = 0; i < records.size(); i += 2) ASSERT_EQ(isam_free_record(2, records[i]), 0);
  const std::uint8_t file_record[28] = {};
  for (std::size_t i = 1; i < records.size(); i += 2) ASSERT_EQ(isam_write_record(2, records[i], file_record), 0);
  isam_stop();
}

struct Case {
  const char* name;
  const char* file;
  std::function<void(Bytes&)> damage;
  int status;          // of ovxcat repair
  bool whole;          // everything is there afterwards, else a part of the keys
  const char* says;    // in what the repair prints
};

const Case cases[] = {
    // Index: headers.
    {"UnknownKind", "AVNX.RVK", [](Bytes& b) { put16(&b[10], 3); }, 0, true, "made again"},
    {"NodeSizeTooLarge", "AVNX.RVK", [](Bytes& b) { put16(&b[2], 1024); }, 0, true, "made again"},
    {"MemberKeyTooLong", "AVNX.RVK", [](Bytes& b) { put16(&b[64 + 58], 65); }, 0, true, "made again"},
    {"UpdateMark99", "AVNX.RVK", [](Bytes& b) { b[16] = 99; }, 0, true, "made again"},
    {"MemberUpdateMark", "AVNX.RVK", [](Bytes& b) { b[64 + 16] = 99; }, 0, true, "made again"},
    {"TooManyMembers", "AVNX.RVK", [](Bytes& b) { put16(&b[60], 32); }, 0, true, "made again"},
    {"HostClaimsToBeAMember", "AVNX.RVK", [](Bytes& b) { put16(&b[62], 1); }, 0, true, "made again"},
    {"MemberWithAnotherNumber", "AVNX.RVK", [](Bytes& b) { put16(&b[64 + 62], 2); }, 0, true, "made again"},
    {"KeyType", "AVNX.RVK", [](Bytes& b) { b[17] = 1; }, 0, true, "made again"},
    {"CapacityOtherThanComputed", "AVNX.RVK", [](Bytes& b) { put16(&b[56], 30); }, 0, true, "made again"},
    {"FirstMemberZeroed", "AVNX.RVK", [](Bytes& b) { std::fill(&b[64], &b[128], 0); }, 0, true, "made again"},
    // Index: trees. Keys 17 and 18 each hold the directory numbers, so either
    // may lose a leaf.
    {"LeafLinkedToItself", "AVNX.RVK", [](Bytes& b) { put32(&b[leaf_of(b, 0)], leaf_of(b, 0)); }, 0, true, "made again"},
    {"CountTooLarge", "AVNX.RVK", [](Bytes& b) { put16(&b[root_of(b, 0) + 8], 200); }, 0, true, "made again"},
    {"BytesUsedOutOfStep", "AVNX.RVK", [](Bytes& b) { put16(&b[root_of(b, 1) + 10], 7); }, 0, true, "made again"},
    {"LeafFlag", "AVNX.RVK", [](Bytes& b) { b[leaf_of(b, 1) + 12] = 2; }, 0, true, "made again"},
    {"NodeOfAnotherMember", "AVNX.RVK", [](Bytes& b) { b[root_of(b, 0) + 13] = 1; }, 0, true, "made again"},
    {"RootPastTheEnd", "AVNX.RVK", [](Bytes& b) { put32(&b[40], 0x7FFFFE00u); }, 0, true, "made again"},
    {"RootOffANodeBoundary", "AVNX.RVK", [](Bytes& b) { put32(&b[64 + 40], root_of(b, 1) + 3); }, 0, true, "made again"},
    {"KeysOutOfOrder", "AVNX.RVK",
     [](Bytes& b) {
       std::uint32_t leaf = leaf_of(b, 1);   // key 18: 20-byte entries
       std::swap_ranges(&b[leaf + 14], &b[leaf + 14 + 20], &b[leaf + 14 + 20]);
     },
     0, true, "made again"},
    // Key 20 alone holds where each file record belongs: a leaf of it lost is
    // a part of the history lost, and said.
    {"FileKeyLeafLost", "AVNX.RVK", [](Bytes& b) { put16(&b[leaf_of(b, 3) + 8], 200); }, 0, false,
     "have no key 20 left"},
    {"TruncatedBeforeLogicalEnd", "AVNX.RVK", [](Bytes& b) { b.resize(get32(&b[28]) - 600); }, 0, false,
     "made again"},
    // Variable-length data.
    {"NodeSizeTooSmall", "AVPA.RVK", [](Bytes& b) { put16(&b[2], 256); }, 0, true, "space index written again"},
    {"SpacesMarked99", "AVPA.RVK", [](Bytes& b) { b[16] = 99; }, 0, true, "space index written again"},
    {"SpaceIndexNodeMarkGone", "AVPA.RVK", [](Bytes& b) { put16(&b[root_of(b, 0) - 6], 0xFAFA); }, 0, true,
     "space index written again"},
    {"FreeSpaceMarkedInUse", "AVPA.RVK",
     [](Bytes& b) {
       for (std::uint32_t at = 512; at + 6 < b.size(); at += 6 + get16(&b[at + 2]))
         if (get16(&b[at]) == 0xFDFD) {
           put16(&b[at], 0xFAFA);
           return;
         }
     },
     0, true, "space index written again"},
    {"SpaceLengthPastTheEnd", "AVPA.RVK", [](Bytes& b) { put16(&b[512 + 2], 0xFFF0); }, 1, true, "not repaired"},
    {"ShorterThanAHeader", "AVPA.RVK", [](Bytes& b) { b.resize(40); }, 1, true, "not repaired"},
    // Fixed-length data.
    {"Version", "AVFS.RVK", [](Bytes& b) { put16(&b[0], 96); }, 0, true, "header written again"},
    {"OtherUpdateMark", "AVFS.RVK", [](Bytes& b) { b[16] = 1; }, 0, true, "header written again"},
    {"FixedRecordTooShort", "AVFS.RVK", [](Bytes& b) { put16(&b[4], 4); }, 0, true, "header written again"},
    {"FixedNodeSize1", "AVFS.RVK", [](Bytes& b) { put16(&b[2], 1); }, 0, true, "header written again"},
    {"LogicalEndPastPhysicalEnd", "AVFS.RVK", [](Bytes& b) { put32(&b[28], get32(&b[32]) + 1); }, 0, true,
     "header written again"},
    {"DeleteChainCycle", "AVFS.RVK", [](Bytes& b) { put32(&b[get32(&b[24]) + 1], get32(&b[24])); }, 0, true,
     "header written again"},
    {"DeleteChainOutsideTheFile", "AVFS.RVK", [](Bytes& b) { put32(&b[24], 0x10000); }, 0, true,
     "header written again"},
    {"RecordCountWrong", "AVFS.RVK", [](Bytes& b) { put32(&b[20], 9); }, 0, true, "header written again"},
    {"Empty", "AVFS.RVK", [](Bytes& b) { b.clear(); }, 1, true, "not repaired"},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Repair : public ::testing::TestWithParam<Case> {
 protected:
  static void SetUpTestSuite() {
    built = build_fixture();
    if (!built.empty()) make_free_room(built / "c" / "OVX");
  }
  static void TearDownTestSuite() {
    if (!built.empty()) fs::remove_all(built.parent_path());
  }
  void SetUp() override {
    if (built.empty()) GTEST_SKIP() << "the catalog tool is not built";
    char pattern[] = "/tmp/ovx-repair-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    scratch = pattern;
    dir = scratch / "OVX";
    fs::copy(built / "c" / "OVX", dir);
    Findings f;
    before = read_catalog(dir, f);
    ASSERT_TRUE(f.problems.empty()) << f.text();
  }
  void TearDown() override {
    if (!scratch.empty()) fs::remove_all(scratch);
  }

  // After a repair that says it made the catalog sound.
  void expect_repaired(bool whole) {
    Findings f;
    Catalog after = read_catalog(dir, f);
    EXPECT_TRUE(f.problems.empty()) << f.text();
    check_keys(after, "after the repair: ");
    Outcome check = run(ovxcat() + " check " + dir.string() + "/*.RVK");
    EXPECT_EQ(check.status, 0) << check.out;
    for (const auto& [name, view] : before.fixed) EXPECT_EQ(after.fixed[name].records, view.records) << name;
    for (const auto& [name, view] : before.var) EXPECT_EQ(after.var[name].records, view.records) << name;
    for (const auto& [name, view] : before.index)
      for (const auto& [member, keys] : view.keys) {
        const std::vector<KeyEntry>& now = after.index[name].keys[member];
        if (whole)
          EXPECT_EQ(now, keys) << name << " member " << member;
        else
          EXPECT_TRUE(std::includes(keys.begin(), keys.end(), now.begin(), now.end())) << name << " " << member;
      }
    std::vector<fs::path> left;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().filename().string().find("-journal") != std::string::npos) left.push_back(e.path());
    EXPECT_TRUE(left.empty());
  }
  // The copies of the files as they were, beside them.
  fs::path copies() const {
    for (const auto& e : fs::directory_iterator(dir))
      if (e.is_directory() && e.path().filename().string().rfind("REPAIR-", 0) == 0) return e.path();
    return {};
  }

  static fs::path built;
  fs::path scratch, dir;
  Catalog before;
};

fs::path Repair::built;

TEST_P(Repair, LeavesASoundCatalogOrNothingChanged) {
  const Case& c = GetParam();
  Bytes b = bytes_of(dir / c.file);
  c.damage(b);
  put_bytes(dir / c.file, b);
  const auto damaged = files_of(dir);
  Outcome r = run(ovxcat() + " repair " + dir.string());
  SCOPED_TRACE(r.out);
  EXPECT_EQ(r.status, c.status);
  EXPECT_NE(r.out.find(c.says), std::string::npos);
  if (c.status == 0) {
    expect_repaired(c.whole);
    ASSERT_FALSE(copies().empty()) << r.out;
    EXPECT_EQ(bytes_of(copies() / c.file), damaged.at(c.file)) << "the damaged file's copy";
  } else {
    EXPECT_EQ(files_of(dir), damaged);
    EXPECT_TRUE(copies().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Damage, Repair, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

int stop_at = 0;
void stop_here(int step) {
  if (step == stop_at) _exit(0);
}

using RepairOther = Repair;

TEST_P(RepairOther, AWriteCutShortIsUndone) {
  pid_t pid = fork();
  if (pid == 0) {
    isam_init(6, 32, 4);
    isam_open(2, (dir / "AVPA.RVK").c_str(), ISAM_SHARED);
    isam_open(17, (dir / "AVNX.RVK").c_str(), ISAM_SHARED);
    const int both[] = {2, 17};
    stop_at = 4;
    isam_set_commit_hook(stop_here);
    isam_begin_write(both, 2);
    IsamPos pos = isam_new_vrecord(2, 12);
    isam_write_vrecord(2, pos, "\0\0\\NEWDIR", 10);
    const std::uint8_t key[2] = {0x34, 0x12};
    isam_add_key(17, key, pos, 0);
    isam_end_write(1);
    _exit(1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  Outcome r = run(ovxcat() + " repair " + dir.string());
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("an unfinished write undone"), std::string::npos) << r.out;
  expect_repaired(true);
  EXPECT_FALSE(copies().empty());
}

TEST_P(RepairOther, ACatalogAnotherProgramHoldsIsNotTouched) {
  ASSERT_EQ(isam_init(6, 32, 4), 0);
  ASSERT_EQ(isam_open(17, (dir / "AVNX.RVK").c_str(), ISAM_SHARED), 0);
  Bytes b = bytes_of(dir / "AVFS.RVK");
  put16(&b[0], 96);
  put_bytes(dir / "AVFS.RVK", b);
  const auto held = files_of(dir);
  Outcome r = run(ovxcat() + " repair " + dir.string());
  EXPECT_EQ(r.status, 3) << r.out;
  EXPECT_NE(r.out.find("in use by another program"), std::string::npos) << r.out;
  isam_stop();
  EXPECT_EQ(files_of(dir), held);
  EXPECT_TRUE(copies().empty());
  // Once it is let go the repair goes ahead.
  r = run(ovxcat() + " repair " + dir.string());
  EXPECT_EQ(r.status, 0) << r.out;
  expect_repaired(true);
}

TEST_P(RepairOther, ASoundCatalogIsLeftAsItIs) {
  const auto sound = files_of(dir);
  Outcome r = run(ovxcat() + " repair " + dir.string());
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("sound; nothing changed"), std::string::npos) << r.out;
  EXPECT_EQ(files_of(dir), sound);
}

INSTANTIATE_TEST_SUITE_P(Catalog, RepairOther, ::testing::Values(Case{"c", "", nullptr, 0, true, ""}),
                         [](const auto&) { return std::string("drive_c"); });

}  // namespace
