// A scratch directory and a started kit for each test; files are read back by
// the independent reader once the kit has closed them.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/isam/isam.h"
#include "platform/isam_interop/reader.h"

class KitFiles : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::string path(const char* name) const { return dir_ + "/" + name; }
  // The file of one row of a table of cases: path("f", 36) is <dir>/f36.
  std::string path(const char* prefix, int number) const { return path(prefix) + std::to_string(number); }

 private:
  std::string dir_;
};

// Key bytes from a number: `length` bytes, the number high byte first so that
// key order is number order, padded with a tag byte.
Bytes key_of(std::uint32_t n, int length, std::uint8_t tag = 0);

// Reads a file back and fails the test with every finding.
FixedView reread_fixed(const std::string& path);
VarView reread_var(const std::string& path);
IndexView reread_index(const std::string& path);
