// A scratch tape library for one test: OVX_TAPES points at it while the test
// runs, and files to put on volumes are made in it.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engines/common/volume.h"
#include "engines/common/volume_error.h"

class VolumeFixture : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/ovx-volume-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        library = dir + "/tapes";
        setenv("OVX_TAPES", library.c_str(), 1);
        unsetenv("OVX_TAPE");
        unsetenv("OVX_TAPE_CAPACITY");
        where = {"ARCH1-001", library + "/ARCH1-001.tar", false};
        std::filesystem::create_directories(library);
    }
    void TearDown() override {
        unsetenv("OVX_TAPES");
        std::filesystem::remove_all(dir);
    }

    // A host file of n bytes of a pattern that differs per seed.
    std::string make_file(const std::string& name, std::size_t n, int seed = 1) {
        std::string path = dir + "/" + name;
        std::string data(n, '\0');
        unsigned x = 2166136261u ^ static_cast<unsigned>(seed);
        for (std::size_t i = 0; i < n; ++i) {
            x = x * 16777619u + 7;
            data[i] = static_cast<char>(x >> 24);
        }
        std::ofstream(path, std::ios::binary) << data;
        return path;
    }

    void format() {
        VolumeLabel label{"ARCH1-001", "ARCH1", 1700000000};
        ASSERT_EQ(format_volume(where, label), 0) << volume_error_text();
    }

    // Adds a host file as a save copy of C:\DATA\<name>; the header as written.
    MemberHeader add_file(VolumeWriter& w, const std::string& host, const std::string& name, int file_set = 1) {
        MemberHeader h;
        h.dos_path = "C:\\DATA\\" + name;
        h.file_set = file_set;
        h.drive = 1;
        h.modified = 1600000000;
        h.size = std::filesystem::file_size(host);
        int fd = ::open(host.c_str(), O_RDONLY);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(w.add(&h, fd), 0) << volume_error_text();
        ::close(fd);
        return h;
    }

    std::string dir;
    std::string library;
    VolumeLocation where;
};
