// A workstation built by ovxcat build from a description, with a tape
// library of its own, for the restore engine's tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

class RestoreTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the workstation (ovxcat build) and points OVX_DRIVES and
    // OVX_TAPES at it.
    void build(const std::string& description);
    // Opens its catalogs in this process, on drive C.
    void open_catalogs_here();
    // A volume of the library holding save copies of drive number 1.
    struct VolumeMember {
        std::string dos_path;  // "C:\DATA\A.TXT"
        int set;
        std::string data;
        std::uint32_t packed;
        std::uint8_t attributes;
    };
    void write_volume(const std::string& name, const std::vector<VolumeMember>& members);
    // Writes drive C's command file, dated a minute ago as the menu program
    // wrote it before the engine started.
    void commands(const std::string& lines);
    // The host path of a file of drive C ("DATA/A.TXT").
    std::string on_c(const std::string& path) const { return root + "/out/c/" + path; }

    std::string root;
    std::string drives;  // the OVX_DRIVES line
    bool opened = false;
};
