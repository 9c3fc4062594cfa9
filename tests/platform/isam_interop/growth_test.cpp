// Logical and physical ends after the first items of a new file. The physical
// end takes the first growth to growth step - 1, grows by whole steps, and never
// stays below the logical end; an item not smaller than the step makes it follow
// the logical end.
#include "platform/isam_interop/kit_fixture.h"

namespace {

using Growth = KitFiles;

enum Kind { fixed, variable, index };

TEST_F(Growth, EndsAfterTheFirstItems) {
  struct Case {
    Kind kind;
    int length;  // record length, space length (variable) or unused (index)
    int step, items;
    std::uint32_t logical, physical;
  } cases[] = {
      {fixed, 36, 1048, 1, 179, 1047},
      {fixed, 36, 1048, 25, 1043, 1047},
      {fixed, 36, 1048, 26, 1079, 2095},
      {fixed, 100, 250, 1, 299, 499},    // step - 1 alone would be below the record
      {fixed, 100, 100, 1, 299, 299},    // the record is not smaller than the step
      {variable, 700, 1048, 1, 1217, 2095},
      {variable, 2000, 1048, 1, 2517, 2517},
      {variable, 100, 1048, 3, 829, 1047},
      {index, 0, 1048, 1, 1535, 2095},   // the history index: two nodes of header, one leaf
      {index, 0, 4096, 1, 1535, 4095},
      {index, 0, 512, 1, 1535, 1535},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string p = path("G", n++);
    Bytes data(c.length, 'g');
    if (c.kind == fixed) {
      ASSERT_EQ(isam_create_data(1, p.c_str(), c.length, c.step, ISAM_PERMANENT), 0);
      for (int i = 0; i < c.items; ++i) ASSERT_EQ(isam_write_record(1, isam_new_record(1), data.data()), 0);
    } else if (c.kind == variable) {
      ASSERT_EQ(isam_create_data(1, p.c_str(), 2, c.step, ISAM_PERMANENT | ISAM_VARIABLE), 0);
      for (int i = 0; i < c.items; ++i)
        ASSERT_EQ(isam_write_vrecord(1, isam_new_vrecord(1, c.length), data.data(), c.length), 0);
    } else {
      ASSERT_EQ(isam_create_index(1, p.c_str(), 2, 0, 0, 9, c.step, ISAM_PERMANENT), 0);
      ASSERT_EQ(isam_add_key(1, "K1", 144, 0), 0);
    }
    ASSERT_EQ(isam_close(1, 0), 0);
    Bytes file = read_file(p);
    Findings f;
    HeaderBlock h;
    if (c.kind == fixed) h = read_fixed(file, f).header;
    else if (c.kind == variable) h = read_var(file, f).header;
    else h = read_index(file, f).host;
    EXPECT_TRUE(f.problems.empty()) << n << "\n" << f.text();
    EXPECT_EQ(h.logical_end, c.logical) << "case " << n;
    EXPECT_EQ(h.physical_end, c.physical) << "case " << n;
    EXPECT_EQ(file.size(), std::size_t(c.physical) + 1) << "case " << n;
  }
}

}  // namespace
