// A small Archive History in a temporary host directory: the directory name
// file, the rule file, the file record file and the index with its members,
// shaped as a drive's Archive History is, open under their file numbers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "catalog/rule_record.h"

class HistoryTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Closes the files and checks each container with the kit's walker.
    void close_and_check();

    // Every key 17 entry: (number, record position), in key order.
    std::vector<std::pair<std::uint16_t, std::uint32_t>> dir_entries();
    // Every key 18 entry: (parent, name, own number), in key order.
    struct Child {
        std::uint16_t parent;
        std::string name;
        std::uint16_t own;
    };
    std::vector<Child> child_entries();

    // A file's own rule: starname = the file name, specificity 0, keyed by name.
    std::uint32_t add_own_rule(const char* dir, const char* name, std::int32_t checkpoint, std::int32_t save,
                               std::int32_t migrate);

    std::string dir_;
    bool open_ = false;
};

// A path with the given hash, made of "\" and generated names; the n-th one.
std::string path_with_hash(std::uint16_t hash, int n = 0);

// count paths that all have one hash (\Qxyz with 4x + 2y + z the same), in
// a fixed order; at most 150.
std::vector<std::string> paths_of_one_hash(int count);
