// Files opened shared (deny-none) are read by other programs while this one has
// them open: after changes, the bytes on disk must already be a sound container
// that any reader keeping to the format accepts, update mark included.
#include "platform/isam_interop/kit_fixture.h"

namespace {

using SharedOpening = KitFiles;

TEST_F(SharedOpening, ChangedFilesStayReadableWhileOpen) {
  const std::string data = path("AVFS.RVK"), index = path("AVNX.RVK"), var = path("AVPA.RVK");
  ASSERT_EQ(isam_create_data(1, data.c_str(), 28, 1048, ISAM_PERMANENT), 0);
  ASSERT_EQ(isam_create_index(3, index.c_str(), 2, 0, 0, 9, 1048, ISAM_PERMANENT), 0);
  ASSERT_EQ(isam_create_data(2, var.c_str(), 2, 1048, ISAM_PERMANENT | ISAM_VARIABLE), 0);
  for (int f : {1, 3, 2}) ASSERT_EQ(isam_close(f, 0), 0);
  ASSERT_EQ(isam_open(1, data.c_str(), ISAM_SHARED), 0);
  ASSERT_EQ(isam_open(3, index.c_str(), ISAM_SHARED), 0);
  ASSERT_EQ(isam_open(2, var.c_str(), ISAM_SHARED | ISAM_PERMANENT), 0);

  Bytes rec(28, 'f');
  IsamPos r = isam_new_record(1);
  ASSERT_EQ(isam_write_record(1, r, rec.data()), 0);
  for (std::uint32_t i = 1; i <= 200; ++i) ASSERT_EQ(isam_add_key(3, key_of(i, 2).data(), r, 0), 0);
  IsamPos v = isam_new_vrecord(2, 40);
  ASSERT_EQ(isam_write_vrecord(2, v, "\\OVX", 5), 0);

  // Another program looks at the files now, before this one closes them.
  FixedView fv = reread_fixed(data);
  EXPECT_EQ(fv.records.size(), 1u);
  EXPECT_EQ(reread_index(index).keys[0].size(), 200u);
  EXPECT_EQ(reread_var(var).records.size(), 1u);
  // And opens them through a kit of its own (here: second file numbers).
  ASSERT_EQ(isam_open(13, data.c_str(), ISAM_SHARED), 0) << isam_error();
  Bytes back(28);
  ASSERT_EQ(isam_read_record(13, r, back.data()), 0);
  EXPECT_EQ(back, rec);
  ASSERT_EQ(isam_open(15, index.c_str(), ISAM_SHARED), 0) << isam_error();
  EXPECT_EQ(isam_find_equal(15, key_of(150, 2).data()), r);
  ASSERT_EQ(isam_open(14, var.c_str(), ISAM_SHARED), 0) << isam_error();
  for (int f : {13, 15, 14, 1, 3, 2}) ASSERT_EQ(isam_close(f, 0), 0);
}

// A file created shared and closed at once is a whole empty container.
TEST_F(SharedOpening, CreatedSharedAndClosedAtOnce) {
  const std::string data = path("D"), var = path("V"), index = path("I");
  ASSERT_EQ(isam_create_data(1, data.c_str(), 44, 1048, ISAM_SHARED), 0);
  ASSERT_EQ(isam_create_data(2, var.c_str(), 2, 1048, ISAM_SHARED | ISAM_VARIABLE), 0);
  ASSERT_EQ(isam_create_index(3, index.c_str(), 2, 0, 0, 9, 1048, ISAM_SHARED), 0);
  ASSERT_EQ(isam_create_member(3, 16, 0, 0, 1), 0);
  for (int f : {1, 2, 3}) ASSERT_EQ(isam_close(f, 0), 0);
  EXPECT_EQ(reread_fixed(data).header.mode, ISAM_SHARED);
  EXPECT_EQ(reread_var(var).header.mode, ISAM_SHARED | ISAM_VARIABLE);
  EXPECT_EQ(reread_index(index).members.size(), 1u);
}

}  // namespace
