// Index files written by the kit, every key read back by the second reader.
#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "platform/isam_interop/kit_fixture.h"

namespace {

using IndexInterop = KitFiles;
using Model = std::map<int, std::set<KeyEntry>>;  // member -> entries in key order

struct KeyDef {
  int member, length;
  bool duplicates;
};
// The Archive History's index: host key 2 bytes, members of 16, 20 (duplicates),
// 14 and 2 bytes, 9 member slots.
const KeyDef history_keys[] = {{0, 2, false}, {1, 16, false}, {2, 20, true}, {3, 14, false}, {4, 2, false}};
constexpr int history_slots = 9;
constexpr int index_file = 17;

void create_history_index(const std::string& p) {
  ASSERT_EQ(isam_create_index(index_file, p.c_str(), 2, 0, 0, history_slots, 1048, ISAM_PERMANENT), 0);
  for (const KeyDef& d : history_keys) {
    if (d.member == 0) continue;
    ASSERT_EQ(isam_create_member(index_file, d.length, 0, d.duplicates, d.member), 0);
  }
}

// The entry a key of `d` gets for value n at pos; a key with duplicates ends in
// the position, high byte first.
KeyEntry entry_of(const KeyDef& d, std::uint32_t n, std::uint32_t pos) {
  KeyEntry e{key_of(n, d.length, std::uint8_t(d.member)), pos};
  if (d.duplicates)
    for (int i = 0; i < 4; ++i) e.key[d.length - 4 + i] = std::uint8_t(pos >> (24 - 8 * i));
  return e;
}

void add(Model& model, const KeyDef& d, std::uint32_t n, std::uint32_t pos) {
  KeyEntry e = entry_of(d, n, pos);
  ASSERT_EQ(isam_add_key(index_file + d.member, e.key.data(), pos, 0), 0) << d.member << " " << n;
  model[d.member].insert(e);
}

void remove(Model& model, const KeyDef& d, const KeyEntry& e) {
  ASSERT_EQ(isam_delete_key(index_file + d.member, e.key.data(), e.pos), 0) << d.member;
  model[d.member].erase(e);
}

void expect_model(const IndexView& v, const Model& model) {
  for (const KeyDef& d : history_keys) {
    const auto& want = model.count(d.member) ? model.at(d.member) : std::set<KeyEntry>();
    ASSERT_EQ(v.keys.count(d.member), 1u) << d.member;
    EXPECT_EQ(v.keys.at(d.member), std::vector<KeyEntry>(want.begin(), want.end())) << "member " << d.member;
  }
}

TEST_F(IndexInterop, HeaderBlocksOfTheHistoryIndex) {
  std::string p = path("AVNX.RVK");
  create_history_index(p);
  ASSERT_EQ(isam_close(index_file, 0), 0);
  IndexView v = reread_index(p);
  EXPECT_EQ(v.host.members, history_slots);
  EXPECT_EQ(v.host.logical_end, 1023u) << "ten blocks fill the first two nodes";
  EXPECT_EQ(v.host.root, 0u);
  EXPECT_EQ(v.host.duplicates, 0);
  EXPECT_EQ(v.host.growth_step, 1048);
  ASSERT_EQ(v.members.size(), 4u) << "slots 5 to 9 stay undefined";
  for (const KeyDef& d : history_keys) {
    const HeaderBlock& h = d.member ? v.members.at(d.member) : v.host;
    EXPECT_EQ(h.key_length, d.length);
    EXPECT_EQ(h.duplicates, d.duplicates ? 1 : 0);
  }
  // The worked figures for two of the keys.
  EXPECT_EQ(v.members.at(2).leaf_capacity, 498 / 20);
  EXPECT_EQ(v.members.at(2).leaf_byte_limit, 20 * (498 / 20 - 1));
  EXPECT_EQ(v.members.at(1).leaf_byte_limit, 20 * (498 / 20) - 16);

  ASSERT_EQ(isam_open(index_file, p.c_str(), ISAM_PERMANENT | ISAM_SHARED), 0);
  ASSERT_EQ(isam_close(index_file, 0), 0);
  v = reread_index(p);
  EXPECT_EQ(v.host.mode, ISAM_PERMANENT | ISAM_SHARED);
  EXPECT_EQ(v.members.at(1).mode, 0xFFFF);
}

// Thousands of keys in each member, added in three orders, some deleted (a whole
// run of them, to leave empty leaves) and some added again: splits of leaves,
// inner nodes and the root, read back entry for entry in key order.
TEST_F(IndexInterop, EveryMemberInKeyOrderAfterSplitsAndDeletes) {
  enum Order { ascending, descending, shuffled };
  for (Order order : {ascending, descending, shuffled}) {
    std::string p = path(("AVNX" + std::to_string(order)).c_str());
    create_history_index(p);
    Model model;
    std::vector<std::uint32_t> values(3000);
    for (std::uint32_t i = 0; i < values.size(); ++i) values[i] = i * 7 + 1;
    if (order == descending) std::reverse(values.begin(), values.end());
    std::mt19937 rng(3 + order);
    if (order == shuffled) std::shuffle(values.begin(), values.end(), rng);
    for (std::uint32_t i = 0; i < values.size(); ++i) {
      const std::uint32_t pos = 144 + 36 * (values[i] % 997) + (values[i] << 12);
      for (const KeyDef& d : history_keys)
        add(model, d, d.duplicates ? values[i] % 40 : values[i], pos);
    }
    for (const KeyDef& d : history_keys) {
      std::vector<KeyEntry> all(model[d.member].begin(), model[d.member].end());
      for (std::size_t i = 0; i < all.size(); ++i)
        if (i % 3 == 0 || (i > 1000 && i < 1400)) remove(model, d, all[i]);
      for (std::size_t i = 1000; i < 1100; i += 2) add(model, d, 100000 + std::uint32_t(i), 7000 + std::uint32_t(i));
    }
    ASSERT_EQ(isam_close(index_file, 0), 0);
    IndexView v = reread_index(p);
    expect_model(v, model);
    EXPECT_GE(v.depth[3], 3) << "order " << order << ": the root of the 14-byte key split";
  }
}

// Equal values of a key with duplicates follow each other by record position.
TEST_F(IndexInterop, DuplicatesOrderByPosition) {
  std::string p = path("AVNX.RVK");
  create_history_index(p);
  Model model;
  const KeyDef& dup = history_keys[2];
  for (std::uint32_t pos : {0x01000000u, 0x200u, 0x10000u, 0xFFu, 0x100u}) add(model, dup, 5, pos);
  add(model, dup, 4, 0xFFFFFF00u);
  ASSERT_EQ(isam_close(index_file, 0), 0);
  IndexView v = reread_index(p);
  std::vector<std::uint32_t> positions;
  for (const KeyEntry& e : v.keys.at(2)) positions.push_back(e.pos);
  EXPECT_EQ(positions, (std::vector<std::uint32_t>{0xFFFFFF00u, 0xFFu, 0x100u, 0x200u, 0x10000u, 0x01000000u}));
  expect_model(v, model);
}

}  // namespace
