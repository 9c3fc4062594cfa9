// The first split of a root leaf, byte for byte: the leaf holds what its byte
// limit allows, the first half (count / 2) stays, a new root holds the two.
#include "platform/isam_interop/kit_fixture.h"
#include "platform/isam_interop/le.h"

namespace {

using FirstSplit = KitFiles;

TEST_F(FirstSplit, OneEntryPastTheLeafLimitSplitsTheRoot) {
  struct Case {
    int length;
    bool duplicates;
    int fits;  // entries one leaf holds
  } cases[] = {{2, false, 82}, {20, true, 23}, {16, false, 23}, {64, false, 6}, {64, true, 6}};
  int n = 0;
  for (const Case& c : cases) {
    const std::string p = path("S", n++);
    ASSERT_EQ(isam_create_index(1, p.c_str(), c.length, 0, c.duplicates, 0, 1048, ISAM_PERMANENT), 0);
    for (int i = 1; i <= c.fits; ++i) ASSERT_EQ(isam_add_key(1, key_of(i, c.length).data(), 144 + i, 0), 0);
    ASSERT_EQ(isam_close(1, 0), 0);
    EXPECT_EQ(reread_index(p).depth[0], 1) << c.length << ": a full leaf is still the root";

    ASSERT_EQ(isam_open(1, p.c_str(), ISAM_PERMANENT), 0);
    ASSERT_EQ(isam_add_key(1, key_of(c.fits + 1, c.length).data(), 144 + c.fits + 1, 0), 0);
    ASSERT_EQ(isam_close(1, 0), 0);
    IndexView v = reread_index(p);
    EXPECT_EQ(v.depth[0], 2) << c.length;
    EXPECT_EQ(v.keys[0].size(), std::size_t(c.fits + 1));

    const Bytes f = read_file(p);
    const std::uint32_t root = get32(f.data() + 40);
    ASSERT_EQ(get16(f.data() + root + 8), 2) << c.length;
    const std::uint32_t left = get32(f.data() + root + 14);
    const std::uint32_t right = get32(f.data() + root + 14 + c.length + 4);
    EXPECT_EQ(left, 512u) << "the old root leaf stays where it was";
    EXPECT_EQ(get16(f.data() + left + 8), (c.fits + 1) / 2) << c.length;
    EXPECT_EQ(get16(f.data() + right + 8), c.fits + 1 - (c.fits + 1) / 2) << c.length;
  }
}

}  // namespace
