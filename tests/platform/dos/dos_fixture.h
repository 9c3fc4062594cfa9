// A scratch host directory per test and drives laid out in it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/dos/critical.h"

#include "drive_fixture/drive_fixture.h"
#include "platform/dos/drives.h"

// Sets or unsets an environment variable for one test.
class EnvGuard {
public:
    EnvGuard(const char* name, const char* value) : name_(name) {
        const char* old = std::getenv(name);
        had_ = old != nullptr;
        if (had_) old_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~EnvGuard() {
        if (had_) setenv(name_, old_.c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    bool had_ = false;
    std::string old_;
};

class DosTest : public ::testing::Test {
protected:
    std::string scratch;  // removed after the test

    void SetUp() override {
        std::string base = (std::filesystem::temp_directory_path() / "ovx-dos-XXXXXX").string();
        ASSERT_NE(mkdtemp(base.data()), nullptr);
        scratch = base;
        new_critical_operation();   // each test asks DOS's question afresh
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::permissions(scratch, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(scratch, ec);
    }

    // Lays out a described drive in scratch/name; returns its OVX_DRIVES entry.
    std::string lay_out(const std::string& name, const std::string& description) {
        std::string entry, error;
        EXPECT_EQ(fixture_build(description, scratch + "/" + name, &entry, &error), 0) << error;
        return entry;
    }
    // Makes the drive table of the entries given ("C=...;D=...").
    void use_drives(const std::string& entries) {
        std::string error;
        ASSERT_EQ(dos_set_drives(entries.c_str(), &error), 0) << error;
    }
    std::string host(const std::string& relative) const { return scratch + "/" + relative; }
};
