// Fixed-length data files written by the kit, read back by the second reader.
#include <map>
#include <random>
#include <vector>

#include "platform/isam_interop/kit_fixture.h"

namespace {

using FixedInterop = KitFiles;

// The first byte is at most 199, whatever the seed, and the others may take any value. Seed 1
// gives 1, 38, 45 and so on. The length must be at least 1, since the first byte is set
// unconditionally.
Bytes record_bytes(int length, std::uint32_t seed) {
  Bytes r(length);
  for (int i = 0; i < length; ++i) r[i] = std::uint8_t(seed * 31 + i * 7);
  r[0] = std::uint8_t(seed % 200);  // a record in use may begin with any byte but 0xFF
  return r;
}

TEST_F(FixedInterop, FirstRecordFollowsTheHeaderArea) {
  struct Case {
    // The first record lies at the smallest multiple of the record length that is not below 128:
    // length 36 gives 4 * 36 = 144, length 5 gives 26 * 5 = 130, and length 200 gives 200 itself.
    int length, first;
  } cases[] = {{36, 144}, {16, 128}, {28, 140}, {44, 132}, {5, 130}, {128, 128}, {200, 200}};
  // One file number serves all cases, as each case closes it before the next creates its own file.
  int file = 0;
  for (const Case& c : cases) {
    std::string p = path("f", c.length);
    ASSERT_EQ(isam_create_data(file, p.c_str(), c.length, 1048, ISAM_PERMANENT), 0);
    IsamPos pos = isam_new_record(file);
    EXPECT_EQ(pos, IsamPos(c.first)) << c.length;
    Bytes r = record_bytes(c.length, 1);
    ASSERT_EQ(isam_write_record(file, pos, r.data()), 0);
    ASSERT_EQ(isam_close(file, 0), 0);
    FixedView v = reread_fixed(p);
    EXPECT_EQ(v.header.record_length, c.length);
    EXPECT_EQ(v.header.growth_step, 1048);
    EXPECT_EQ(v.header.mode, ISAM_PERMANENT);
    // Comparing the whole map also proves that no second record appears.
    EXPECT_EQ(v.records, (std::map<std::uint32_t, Bytes>{{pos, r}})) << c.length;
    EXPECT_TRUE(v.chain.empty());
  }
}

// Frees and reuses in a long run: the reader's records must be the model's, and
// the delete chain the model's stack, top first.
TEST_F(FixedInterop, RecordsAndDeleteChainFollowAModelRun) {
  const int length = 36;
  std::string p = path("AVFC.RVK");
  ASSERT_EQ(isam_create_data(1, p.c_str(), length, 1048, ISAM_PERMANENT), 0);
  std::map<std::uint32_t, Bytes> model;
  std::vector<std::uint32_t> stack;  // back = top
  // The constant seed repeats the same run every time, so a failure can be reproduced.
  std::mt19937 rng(7);
  for (int step = 0; step < 3000; ++step) {
    int what = int(rng() % 10);
    // Six draws in ten add a record, three free one and one rewrites one. An empty model forces an
    // add, because the other branches take a remainder by its size.
    if (what < 6 || model.empty()) {
      IsamPos pos = isam_new_record(1);
      ASSERT_NE(pos, 0u) << isam_error();
      if (!stack.empty()) {
        ASSERT_EQ(pos, stack.back()) << "a new record comes from the chain's top";
        stack.pop_back();
      }
      model[pos] = record_bytes(length, step);
      ASSERT_EQ(isam_write_record(1, pos, model[pos].data()), 0);
    } else if (what < 9) {
      auto it = std::next(model.begin(), rng() % model.size());
      ASSERT_EQ(isam_free_record(1, it->first), 0);
      // The position is saved before the erase, which invalidates the iterator.
      stack.push_back(it->first);
      model.erase(it);
    } else {
      auto it = std::next(model.begin(), rng() % model.size());
      it->second = record_bytes(length, step + 5000);
      ASSERT_EQ(isam_write_record(1, it->first, it->second.data()), 0);
    }
  }
  ASSERT_EQ(isam_close(1, 0), 0);
  FixedView v = reread_fixed(p);
  EXPECT_EQ(v.records, model);
  // The reader lists the chain from its top, while the model keeps its top at the back, hence the
  // reversed copy.
  EXPECT_EQ(v.chain, std::vector<std::uint32_t>(stack.rbegin(), stack.rend()));
  // With steps of 1048 the physical end runs 1047, 2095, 3143, so this needs at least the third
  // stretch.
  EXPECT_GT(v.header.physical_end, 1048u * 2) << "the run grew the file several times";
}

TEST_F(FixedInterop, FreedRecordsStackUp) {
  std::string p = path("AVFH.RVK");
  ASSERT_EQ(isam_create_data(2, p.c_str(), 16, 1048, ISAM_PERMANENT), 0);
  IsamPos a = isam_new_record(2), b = isam_new_record(2), c = isam_new_record(2);
  Bytes r = record_bytes(16, 3);
  for (IsamPos pos : {a, b, c}) ASSERT_EQ(isam_write_record(2, pos, r.data()), 0);
  // Freeing a and then b makes b the top, linked to a, whose link of 0 ends the chain.
  ASSERT_EQ(isam_free_record(2, a), 0);
  ASSERT_EQ(isam_free_record(2, b), 0);
  ASSERT_EQ(isam_close(2, 0), 0);
  FixedView v = reread_fixed(p);
  EXPECT_EQ(v.chain, (std::vector<std::uint32_t>{b, a}));
  EXPECT_EQ(v.header.record_count, 1u);
  // The rest of a freed record is left as it was.
  Bytes file = read_file(p);
  // Bytes 0 to 4 now hold the 0xFF mark and the link, so the comparison starts at 5.
  EXPECT_TRUE(std::equal(r.begin() + 5, r.end(), file.begin() + a + 5));

  ASSERT_EQ(isam_open(2, p.c_str(), ISAM_PERMANENT | ISAM_SHARED), 0);
  // The chain must survive the close: after reopening, the last record freed is handed out first.
  EXPECT_EQ(isam_new_record(2), b);
  EXPECT_EQ(isam_new_record(2), a);
  ASSERT_EQ(isam_write_record(2, a, r.data()), 0);
  ASSERT_EQ(isam_write_record(2, b, r.data()), 0);
  ASSERT_EQ(isam_close(2, 0), 0);
  v = reread_fixed(p);
  EXPECT_TRUE(v.chain.empty());
  EXPECT_EQ(v.records.size(), 3u);
  EXPECT_EQ(v.header.mode, ISAM_PERMANENT | ISAM_SHARED) << "the mode of the last opening";
}

}  // namespace
