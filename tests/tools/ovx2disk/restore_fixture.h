// A workstation built by ovxcat build from a description, with a tape
// library of its own, for the restore engine's tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

class RestoreTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the workstation (ovxcat build) and points OVX_DRIVES and
    // OVX_TAPES at it.
    void build(const std::string& description);
    // Opens its catalogs in this process, on drive C.
    void open_catalogs_here();
    // The host path of a file of drive C ("DATA/A.TXT").
    std::string on_c(const std::string& path) const { return root + "/out/c/" + path; }

    std::string root;
    std::string drives;  // the OVX_DRIVES line
    bool opened = false;
};
