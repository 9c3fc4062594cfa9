// The second reader must notice a broken file: files the kit wrote, each with one
// fault put in by hand, all give findings (and the untouched ones give none).
#include <functional>

#include "platform/isam_interop/kit_fixture.h"
#include "platform/isam_interop/le.h"

namespace {

using ReaderFaults = KitFiles;
using Fault = std::function<void(Bytes&)>;

// A 2-byte unique key with enough entries for a root above its leaves.
Bytes kit_index(const std::string& p) {
  // EXPECT rather than ASSERT, because ASSERT returns without a value and this function must
  // return bytes.
  EXPECT_EQ(isam_create_index(1, p.c_str(), 2, 0, 0, 1, 1048, ISAM_PERMANENT), 0);
  EXPECT_EQ(isam_create_member(1, 8, 0, 1, 1), 0);
  // A leaf of the 2-byte key has room for 82 six-byte entries below its limit of 496, so 300
  // cannot fit in one. The second key sees only seven values, so its entries are mostly
  // duplicates.
  for (std::uint32_t i = 1; i <= 300; ++i) {
    Bytes k = key_of(i, 2), d = key_of(i % 7, 8);
    EXPECT_EQ(isam_add_key(1, k.data(), 1000 + i, 0), 0);
    EXPECT_EQ(isam_add_key(2, d.data(), 1000 + i, 0), 0);
  }
  // The file is read back only after the kit has closed it.
  EXPECT_EQ(isam_close(1, 0), 0);
  return read_file(p);
}

std::uint32_t root_of(const Bytes& f) { return get32(f.data() + 40); }
// Holds only while the root is an inner node: its first entry, after the 14-byte header, then
// begins with the position of the leftmost leaf.
std::uint32_t first_leaf(const Bytes& f) { return get32(f.data() + root_of(f) + 14); }

// Offsets in the cases follow the node layout. An entry of the host key is 4 position bytes and 2
// key bytes, so 14 + 5 and 14 + 6 + 5 are the last key bytes of the first two entries, and 14 +
// 496 is the high key. Offset 64 + 40 is the root field of member 1.
TEST_F(ReaderFaults, BrokenIndexNodesAreNoticed) {
  const Bytes good = kit_index(path("X.IDX"));
  struct Case {
    const char* what;
    Fault fault;
  } cases[] = {
      {"entries out of order", [](Bytes& f) { std::swap(f[first_leaf(f) + 14 + 5], f[first_leaf(f) + 14 + 6 + 5]); }},
      {"right link", [](Bytes& f) { put32(f.data() + first_leaf(f), 0); }},
      {"left link", [](Bytes& f) { put32(f.data() + first_leaf(f) + 4, 512); }},
      {"entry count", [](Bytes& f) { put16(f.data() + first_leaf(f) + 8, get16(f.data() + first_leaf(f) + 8) - 1); }},
      {"bytes used", [](Bytes& f) { put16(f.data() + first_leaf(f) + 10, 498); }},
      {"leaf flag", [](Bytes& f) { f[first_leaf(f) + 12] = 0; }},
      {"member number", [](Bytes& f) { f[first_leaf(f) + 13] = 1; }},
      {"high key", [](Bytes& f) { f[first_leaf(f) + 14 + 496] ^= 1; }},
      {"inner key", [](Bytes& f) { f[root_of(f) + 14 + 4] ^= 0x80; }},
      {"root", [](Bytes& f) { put32(f.data() + 40, root_of(f) + 1); }},
      {"node shared by two keys", [](Bytes& f) { put32(f.data() + 64 + 40, first_leaf(f)); }},
      {"capacity", [](Bytes& f) { put16(f.data() + 54, 82); }},
      {"leaf byte limit past the node", [](Bytes& f) { put16(f.data() + 50, 600); }},
      {"duplicates on a 2-byte key", [](Bytes& f) { f[18] = 1; }},
      {"logical end", [](Bytes& f) { put32(f.data() + 28, get32(f.data() + 28) + 512); }},
  };
  // The untouched file must read without findings first, or a finding below would prove nothing
  // about its fault.
  Findings clean;
  read_index(good, clean);
  EXPECT_TRUE(clean.problems.empty()) << clean.text();
  for (const Case& c : cases) {
    // A fresh copy for each case keeps the faults from adding up.
    Bytes f = good;
    c.fault(f);
    Findings found;
    read_index(f, found);
    EXPECT_FALSE(found.problems.empty()) << c.what;
  }
}

// The cases use positions the kit returned. In a freed record the mark is at its first byte and
// the chain link in the next four. A variable record has its mark, space length and data length at
// 6, 4 and 2 bytes before its position.
TEST_F(ReaderFaults, BrokenDataFilesAreNoticed) {
  const std::string fp = path("X.DAT"), vp = path("X.VAR");
  ASSERT_EQ(isam_create_data(1, fp.c_str(), 16, 1048, ISAM_PERMANENT), 0);
  Bytes r(16, 'r');
  IsamPos a = isam_new_record(1), b = isam_new_record(1);
  for (IsamPos pos : {a, b, isam_new_record(1)}) ASSERT_EQ(isam_write_record(1, pos, r.data()), 0);
  // Freeing a and then b puts b on top of the chain with a below it, so pointing a back at b
  // closes a loop.
  ASSERT_EQ(isam_free_record(1, a), 0);
  ASSERT_EQ(isam_free_record(1, b), 0);
  ASSERT_EQ(isam_close(1, 0), 0);
  ASSERT_EQ(isam_create_data(2, vp.c_str(), 2, 1048, ISAM_PERMANENT | ISAM_VARIABLE), 0);
  IsamPos v1 = isam_new_vrecord(2, 100), v2 = isam_new_vrecord(2, 100);
  for (IsamPos pos : {v1, v2, isam_new_vrecord(2, 100)}) ASSERT_EQ(isam_write_vrecord(2, pos, r.data(), 16), 0);
  // The only free space, so the space index has a single entry. v2 stays in use with 16 bytes of
  // data, and the faults in its header need that.
  ASSERT_EQ(isam_free_vrecord(2, v1), 0);
  ASSERT_EQ(isam_close(2, 0), 0);
  struct Case {
    const char* what;
    bool variable;
    Fault fault;
  } cases[] = {
      {"record count", false, [](Bytes& f) { put32(f.data() + 20, 2); }},
      {"freed record without its mark", false, [b](Bytes& f) { f[b] = 0; }},
      {"chain off the record grid", false, [b](Bytes& f) { put32(f.data() + b + 1, 129); }},
      {"chain loops", false, [a, b](Bytes& f) { put32(f.data() + a + 1, b); }},
      {"physical end below the logical end", false, [](Bytes& f) { put32(f.data() + 32, 128); }},
      {"free space marked in use", true, [v1](Bytes& f) { put16(f.data() + v1 - 6, 0xFAFA); }},
      {"space length", true, [v2](Bytes& f) { put16(f.data() + v2 - 4, 90); }},
      {"data longer than its space", true, [v2](Bytes& f) { put16(f.data() + v2 - 2, 120); }},
      {"unknown mark", true, [v2](Bytes& f) { put16(f.data() + v2 - 6, 0x1234); }},
      {"space index key", true, [](Bytes& f) { f[get32(f.data() + 40) + 14 + 5] ^= 1; }},
      {"mode without the variable bit", true, [](Bytes& f) { put16(f.data() + 8, 2); }},
  };
  const Bytes fixed_good = read_file(fp), var_good = read_file(vp);
  Findings clean;
  read_fixed(fixed_good, clean);
  read_var(var_good, clean);
  EXPECT_TRUE(clean.problems.empty()) << clean.text();
  for (const Case& c : cases) {
    // The flag picks both the file to damage and the reader for it, so it must match the offsets
    // the fault uses.
    Bytes f = c.variable ? var_good : fixed_good;
    c.fault(f);
    Findings found;
    if (c.variable) read_var(f, found);
    else read_fixed(f, found);
    EXPECT_FALSE(found.problems.empty()) << c.what;
  }
}

}  // namespace
