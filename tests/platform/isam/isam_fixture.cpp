/*
 * Gives each test its own temporary directory and a started kit, and keeps the latest fatal error
 * number in one static that tests read and clear.
 */
#include "isam_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

int fatal_number = 0;
void catch_fatal(int number) { fatal_number = number; }

}  // namespace

void IsamTest::SetUp() {
    // mkdtemp overwrites the X's in place, so this must be a writable array.
    char tmpl[] = "/tmp/isam-test-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    ASSERT_EQ(isam_init(6, 32, 4), 0);
    isam_set_fatal_handler(catch_fatal);
    fatal_number = 0;
}

void IsamTest::TearDown() {
    // Stop the kit while its files still have their directory.
    isam_stop();
    isam_set_fatal_handler(nullptr);
    std::filesystem::remove_all(dir_);
}

std::vector<std::string> IsamTest::faults(const std::string& file) {
    std::vector<std::string> out;
    IsamWalker w;
    w.fault = [&](const char* text) { out.emplace_back(text); };
    isam_walk(file.c_str(), w);
    return out;
}

int IsamTest::last_fatal() { return fatal_number; }
void IsamTest::clear_fatal() { fatal_number = 0; }

std::vector<unsigned char> file_bytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened yields an empty vector, not an error.
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

void write_file_bytes(const std::string& file, const std::vector<unsigned char>& bytes) {
    // Truncating leaves no old tail when the new bytes are fewer.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
