// Drives on temporary host directories with a Workstation Catalog in D:\OVX
// and Archive Histories made the way the program makes them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The messages this layer showed, in order; a fatal one prints
// "fatal <number>" on stderr and ends the process with code 3.
std::vector<int>& shown_messages();

class CatalogTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The host directory of a drive letter ("C" -> <root>/c).
    std::string host(char letter) const;
    // Maps the drives: C (label DATADISK), D, and F, a server volume. extra
    // is appended to OVX_DRIVES.
    void map_drives(const std::string& c_options = ",label=DATADISK", const std::string& extra = "");
    // A Workstation Catalog in D:\OVX (host files made by create_workstation).
    void make_workstation();
    // Archive Histories on the letters, made with create_history; the
    // catalogs are closed afterwards.
    void make_histories(const std::vector<char>& letters);
    // Runs ovxcat check on every catalog file of the drive's \OVX (the files
    // closed first).
    void expect_sound(char letter);
    // Makes letter the current drive.
    void go_to(char letter);

    std::string root;
};

// Death-test matcher: the process ended on the fatal message number.
#define EXPECT_FATAL(statement, number) \
    EXPECT_EXIT(statement, ::testing::ExitedWithCode(3), "fatal " #number)
