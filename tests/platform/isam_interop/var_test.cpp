// Variable-length data files written by the kit, read back by the second reader.
#include <map>
#include <random>

#include "platform/isam_interop/kit_fixture.h"

namespace {

using VarInterop = KitFiles;

Bytes data_bytes(int length, std::uint32_t seed) {
  Bytes d(length);
  for (int i = 0; i < length; ++i) d[i] = std::uint8_t(seed + i * 13);
  return d;
}

const Space* space_at(const VarView& v, std::uint32_t pos) {
  for (const Space& s : v.spaces)
    if (s.pos == pos) return &s;
  return nullptr;
}

TEST_F(VarInterop, WritingCutsTheSpaceOnlyWhenTheRestIsLarge) {
  struct Case {
    int space, data;
    int kept, rest;  // space length kept; free space left behind (-1 none)
  } cases[] = {{200, 10, 10, 184}, {200, 150, 200, -1}, {200, 136, 200, -1}, {200, 135, 135, 59},
               {200, 200, 200, -1}};
  int n = 0;
  for (const Case& c : cases) {
    std::string p = path("v", n++);
    ASSERT_EQ(isam_create_data(3, p.c_str(), 2, 1048, ISAM_PERMANENT | ISAM_VARIABLE), 0);
    IsamPos pos = isam_new_vrecord(3, c.space);
    ASSERT_EQ(pos, IsamPos(518)) << "the first space follows one node of header";
    Bytes d = data_bytes(c.data, n);
    ASSERT_EQ(isam_write_vrecord(3, pos, d.data(), c.data), 0);
    ASSERT_EQ(isam_close(3, 0), 0);
    VarView v = reread_var(p);
    ASSERT_NE(space_at(v, pos), nullptr);
    EXPECT_EQ(space_at(v, pos)->space_length, c.kept) << c.data;
    EXPECT_EQ(v.records, (std::map<std::uint32_t, Bytes>{{pos, d}}));
    if (c.rest < 0) {
      EXPECT_TRUE(v.space_keys.empty()) << c.data;
    } else {
      const Space* rest = space_at(v, pos + c.kept + 6);
      ASSERT_NE(rest, nullptr) << c.data;
      EXPECT_EQ(rest->mark, 0xFDFD);
      EXPECT_EQ(rest->space_length, c.rest);
      ASSERT_EQ(v.space_keys.size(), 1u);
      EXPECT_EQ(v.space_keys[0].pos, rest->pos);
    }
  }
}

// A record length above the rest keeps the space whole: rest 100 is over 64 but
// not over 120 + 6.
TEST_F(VarInterop, RecordLengthRaisesTheCut) {
  std::string p = path("AVPA.RVK");
  ASSERT_EQ(isam_create_data(3, p.c_str(), 120, 1048, ISAM_PERMANENT | ISAM_VARIABLE), 0);
  IsamPos pos = isam_new_vrecord(3, 200);
  Bytes d = data_bytes(100, 1);
  ASSERT_EQ(isam_write_vrecord(3, pos, d.data(), 100), 0);
  ASSERT_EQ(isam_close(3, 0), 0);
  VarView v = reread_var(p);
  EXPECT_EQ(v.header.record_length, 120);
  EXPECT_EQ(space_at(v, pos)->space_length, 200);
}

// Freeing merges with the free space that follows, never with the one before.
TEST_F(VarInterop, FreeingMergesForward) {
  std::string p = path("AVPA.RVK");
  ASSERT_EQ(isam_create_data(3, p.c_str(), 2, 1048, ISAM_PERMANENT | ISAM_VARIABLE), 0);
  IsamPos a = isam_new_vrecord(3, 40), b = isam_new_vrecord(3, 40), c = isam_new_vrecord(3, 40);
  Bytes d = data_bytes(40, 2);
  for (IsamPos pos : {a, b, c}) ASSERT_EQ(isam_write_vrecord(3, pos, d.data(), 40), 0);
  ASSERT_EQ(isam_free_vrecord(3, b), 0);
  ASSERT_EQ(isam_free_vrecord(3, a), 0);  // takes b in
  ASSERT_EQ(isam_close(3, 0), 0);
  VarView v = reread_var(p);
  ASSERT_EQ(v.spaces.size(), 3u) << "the space index node, a, c";
  ASSERT_NE(space_at(v, a), nullptr);
  EXPECT_EQ(space_at(v, a)->mark, 0xFDFD);
  EXPECT_EQ(space_at(v, a)->space_length, 40 + 6 + 40);
  EXPECT_EQ(v.records, (std::map<std::uint32_t, Bytes>{{c, d}}));
}

// A new record takes the smallest free space that holds it, the lowest position
// among equal sizes, and keeps the whole space until data is written into it.
TEST_F(VarInterop, NewRecordsTakeTheSmallestFittingSpace) {
  std::string p = path("AVPA.RVK");
  ASSERT_EQ(isam_create_data(3, p.c_str(), 2, 1048, ISAM_PERMANENT | ISAM_VARIABLE), 0);
  const int sizes[] = {100, 50, 300, 100, 120, 10};
  std::vector<IsamPos> pos;
  for (int n : sizes) pos.push_back(isam_new_vrecord(3, n));
  Bytes d = data_bytes(300, 4);
  for (std::size_t i = 0; i < pos.size(); ++i)
    ASSERT_EQ(isam_write_vrecord(3, pos[i], d.data(), sizes[i]), 0);
  for (std::size_t i : {3, 0, 1}) ASSERT_EQ(isam_free_vrecord(3, pos[i]), 0);  // each followed by one in use
  struct Case {
    int length;
    IsamPos want;  // 0: carved from the end
    int written;
  } cases[] = {{60, pos[0], 60}, {60, pos[3], 20}, {1, pos[1], 1}, {101, 0, 101}};
  for (const Case& c : cases) {
    IsamPos got = isam_new_vrecord(3, c.length);
    if (c.want) EXPECT_EQ(got, c.want) << c.length;
    else EXPECT_GT(got, pos.back()) << c.length;
    ASSERT_EQ(isam_write_vrecord(3, got, d.data(), c.written), 0);
  }
  // A reused space is in use from the moment it is handed out: freeing the one
  // before it, before anything is written into it, must not swallow it.
  IsamPos again = isam_new_vrecord(3, 5);
  ASSERT_EQ(again, pos[3] + 26);
  ASSERT_EQ(isam_free_vrecord(3, pos[3]), 0);
  ASSERT_EQ(isam_write_vrecord(3, again, d.data(), 5), 0);
  ASSERT_EQ(isam_close(3, 0), 0);
  VarView v = reread_var(p);
  EXPECT_EQ(space_at(v, pos[3])->space_length, 20) << "freed alone";
  EXPECT_EQ(v.records.at(again), Bytes(d.begin(), d.begin() + 5));
  EXPECT_EQ(space_at(v, pos[0])->space_length, 100) << "rest 40: kept whole";
  EXPECT_EQ(space_at(v, again)->space_length, 5) << "the rest of pos[3] (74), cut again at 5";
  EXPECT_EQ(space_at(v, again + 11)->space_length, 74 - 5 - 6);
  EXPECT_EQ(v.space_keys.size(), 2u);
}

// The rest cut off by a short write is freed at once, and so merges with a free
// space behind it; two free spaces whose sum the 16-bit space length cannot hold
// stay apart.
TEST_F(VarInterop, FreedRestsMergeWithinTheSpaceLength) {
  std::string p = path("AVPA.RVK");
  ASSERT_EQ(isam_create_data(3, p.c_str(), 2, 1048, ISAM_PERMANENT | ISAM_VARIABLE), 0);
  Bytes d = data_bytes(40000, 6);
  IsamPos a = isam_new_vrecord(3, 200), b = isam_new_vrecord(3, 50), c = isam_new_vrecord(3, 10);
  IsamPos big = isam_new_vrecord(3, 40000), huge = isam_new_vrecord(3, 30000), last = isam_new_vrecord(3, 10);
  for (IsamPos pos : {b, c, last}) ASSERT_EQ(isam_write_vrecord(3, pos, d.data(), 10), 0);
  ASSERT_EQ(isam_write_vrecord(3, big, d.data(), 40000), 0);
  ASSERT_EQ(isam_write_vrecord(3, huge, d.data(), 30000), 0);
  ASSERT_EQ(isam_free_vrecord(3, b), 0);
  ASSERT_EQ(isam_write_vrecord(3, a, d.data(), 10), 0);  // rest 190: cut, and freed next to b
  ASSERT_EQ(isam_free_vrecord(3, huge), 0);
  ASSERT_EQ(isam_free_vrecord(3, big), 0);
  ASSERT_EQ(isam_close(3, 0), 0);
  VarView v = reread_var(p);
  EXPECT_EQ(space_at(v, a)->space_length, 10);
  ASSERT_NE(space_at(v, a + 16), nullptr);
  EXPECT_EQ(space_at(v, a + 16)->space_length, 184 + 6 + 50) << "the rest took b in";
  EXPECT_EQ(space_at(v, big)->space_length, 40000);
  EXPECT_EQ(space_at(v, huge)->space_length, 30000);
  EXPECT_EQ(space_at(v, huge)->mark, 0xFDFD);
}

// A long run of new, written, freed and rewritten records of mixed lengths, with
// enough free spaces to split the space index: the reader's records must be the
// model's, and the space index exactly the free spaces (the reader checks that).
TEST_F(VarInterop, RecordsAndSpaceIndexFollowAModelRun) {
  std::string p = path("ASDB.RVK");
  ASSERT_EQ(isam_create_data(4, p.c_str(), 16, 1048, ISAM_SHARED | ISAM_VARIABLE), 0);
  std::map<std::uint32_t, Bytes> model;
  std::mt19937 rng(11);
  auto add = [&](int step) {
    int length = 1 + int(rng() % 300);
    IsamPos pos = isam_new_vrecord(4, length);
    ASSERT_NE(pos, 0u) << isam_error();
    ASSERT_EQ(model.count(pos), 0u);
    model[pos] = data_bytes(length, step);
    ASSERT_EQ(isam_write_vrecord(4, pos, model[pos].data(), length), 0);
  };
  for (int i = 0; i < 600; ++i) add(i);
  // Every other record freed: hundreds of free spaces that cannot merge.
  int k = 0;
  for (auto it = model.begin(); it != model.end(); ++k) {
    if (k % 2) {
      ASSERT_EQ(isam_free_vrecord(4, it->first), 0);
      it = model.erase(it);
    } else {
      ++it;
    }
  }
  for (int step = 0; step < 1500; ++step) {
    int what = int(rng() % 3);
    if (what == 0) {
      add(1000 + step);
    } else if (what == 1 && !model.empty()) {
      auto it = std::next(model.begin(), rng() % model.size());
      ASSERT_EQ(isam_free_vrecord(4, it->first), 0);
      model.erase(it);
    } else if (!model.empty()) {
      auto it = std::next(model.begin(), rng() % model.size());
      int length = 1 + int(rng() % it->second.size());
      it->second = data_bytes(length, 5000 + step);
      ASSERT_EQ(isam_write_vrecord(4, it->first, it->second.data(), length), 0);
    }
  }
  ASSERT_EQ(isam_close(4, 0), 0);
  VarView v = reread_var(p);
  EXPECT_EQ(v.records, model);
  EXPECT_EQ(v.header.mode, ISAM_SHARED | ISAM_VARIABLE);
  EXPECT_GT(v.space_keys.size(), 83u) << "more free spaces than one leaf holds";
  EXPECT_GE(v.space_index_depth, 2);
}

}  // namespace
