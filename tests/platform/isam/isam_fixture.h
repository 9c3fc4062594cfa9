// A scratch directory and a freshly started kit for each test; the fatal exit
// is caught so that a fault inside a tree fails the call instead.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/isam/isam.h"
#include "platform/isam/isam_walk.h"

class IsamTest : public ::testing::Test {
public:
    std::string path(const char* name) const { return dir_ + "/" + name; }

protected:
    void SetUp() override;
    void TearDown() override;
    // The fault lines of the checker for a file (empty when it is sound).
    static std::vector<std::string> faults(const std::string& file);
    // The number of the last fatal error caught, 0 when none.
    static int last_fatal();
    static void clear_fatal();

private:
    std::string dir_;
};

// Reads and writes bytes of a file directly, to corrupt it or look at it.
std::vector<unsigned char> file_bytes(const std::string& file);
void write_file_bytes(const std::string& file, const std::vector<unsigned char>& bytes);
