/*
 * Runs each test between starting and stopping the kit, and turns the findings of a reread into
 * test failures that print the path.
 */
#include "platform/isam_interop/kit_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

void KitFiles::SetUp() {
  char pattern[] = "/tmp/isam_interop_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  dir_ = pattern;
  ASSERT_EQ(isam_init(6, 32, 4), 0);
}

void KitFiles::TearDown() {
  isam_stop();
  std::filesystem::remove_all(dir_);
}

Bytes key_of(std::uint32_t n, int length, std::uint8_t tag) {
  Bytes k(length, tag);
  // Fills the leading bytes from the low end of n: 300 in two bytes gives 01 2C. Keys under four
  // bytes drop the high part of n.
  for (int i = 0; i < 4 && i < length; ++i) k[std::min(length, 4) - 1 - i] = std::uint8_t(n >> (8 * i));
  return k;
}

FixedView reread_fixed(const std::string& path) {
  Findings f;
  FixedView v = read_fixed(read_file(path), f);
  EXPECT_TRUE(f.problems.empty()) << path << "\n" << f.text();
  return v;
}

VarView reread_var(const std::string& path) {
  Findings f;
  VarView v = read_var(read_file(path), f);
  EXPECT_TRUE(f.problems.empty()) << path << "\n" << f.text();
  return v;
}

IndexView reread_index(const std::string& path) {
  Findings f;
  IndexView v = read_index(read_file(path), f);
  EXPECT_TRUE(f.problems.empty()) << path << "\n" << f.text();
  return v;
}
