// The interrupt vectors 0x80 to 0xFF over the shared memory file, and the
// scheduler's link block published there.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/dos/link_block.h"
#include "platform/dos/vectors.h"
#include "platform/le.h"

namespace {

// Points OVX_SCHEDULER_LINK at a file in a directory of the test's own, so that vectors and link
// block are read from what each test puts there. A test starts without the file and either writes
// raw bytes to it or calls publish_link_block, then looks the block up with find_link_block.
// Mappings last until release_resident_memory, which TearDown calls before it removes the
// directory.
class VectorsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process number keeps test programs that run at the same time apart; tests within one
        // process share the name, so each must leave it removed.
        dir_ = std::filesystem::temp_directory_path() / ("ovx-vectors-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
        path_ = (dir_ / "link").string();
        setenv("OVX_SCHEDULER_LINK", path_.c_str(), 1);
    }
    void TearDown() override {
        release_resident_memory();
        unsetenv("OVX_SCHEDULER_LINK");
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path dir_;
    std::string path_;
};

TEST_F(VectorsTest, WithoutTheFileEveryVectorIsZeroAndNoBlockIsFound) {
    for (int n : {0x1B, 0x80, 0x81, 0xFF}) EXPECT_EQ(dos_get_vector(n).segment, 0) << n;
    EXPECT_EQ(find_link_block(), nullptr);
    std::ofstream(path_) << "";   // empty: no resident memory either
    EXPECT_EQ(dos_get_vector(0x80).segment, 0);
}

TEST_F(VectorsTest, MemoryWithoutTheIdentificationIsNoLinkBlock) {
    // Any content makes vector 0x80 point at the resident segment, but 64 equal bytes carry no
    // identification, so no block may be found.
    std::ofstream(path_, std::ios::binary) << std::string(64, '\xC6');
    EXPECT_EQ(dos_get_vector(0x80).segment, resident_segment);
    EXPECT_EQ(find_link_block(), nullptr);
}

TEST_F(VectorsTest, PublishedBlockIsFoundWithItsRecords) {
    ASSERT_EQ(publish_link_block(path_.c_str()), 0);
    EXPECT_EQ(std::filesystem::file_size(path_), static_cast<std::uintmax_t>(link_file_size));
    std::uint8_t* block = find_link_block();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(link_word(block, link_off_busy), 0);
    EXPECT_EQ(link_word(block, link_off_updating), 0);
    std::uint8_t* schedule = link_record(block, link_off_schedule, schedule_record_size);
    std::uint8_t* timing = link_record(block, link_off_timing, timing_record_size);
    ASSERT_NE(schedule, nullptr);
    ASSERT_NE(timing, nullptr);
    EXPECT_EQ(schedule - block, link_schedule_at);
    EXPECT_EQ(timing - block, link_timing_at);

    // A far pointer past the end of the memory is refused.
    put_far_pointer(block + link_off_timing, FarPointer{link_file_size - 4, resident_segment});
    EXPECT_EQ(link_record(block, link_off_timing, timing_record_size), nullptr);
    put_far_pointer(block + link_off_timing, FarPointer{0, 0x1234});
    EXPECT_EQ(link_record(block, link_off_timing, timing_record_size), nullptr);
}

TEST_F(VectorsTest, BusyWordIsClaimedOnceAcrossProcesses) {
    ASSERT_EQ(publish_link_block(path_.c_str()), 0);
    std::uint8_t* block = find_link_block();
    ASSERT_NE(block, nullptr);
    ASSERT_TRUE(claim_link_busy(block));
    pid_t child = fork();
    // The child maps the file itself, must see the parent's 1 and must fail to claim it. It
    // reports by exit code and leaves with _exit, so it never reaches TearDown, which would delete
    // the parent's directory.
    if (child == 0) {
        std::uint8_t* other = find_link_block();
        _exit(other != nullptr && !claim_link_busy(other) && link_word(other, link_off_busy) == 1 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Writing 0 gives the word up, after which a claim succeeds again.
    set_link_word(block, link_off_busy, 0);
    EXPECT_TRUE(claim_link_busy(block));
}

TEST_F(VectorsTest, PublishingAgainReplacesTheBlockAndOldMappingStaysWhole) {
    ASSERT_EQ(publish_link_block(path_.c_str()), 0);
    std::uint8_t* block = find_link_block();
    ASSERT_NE(block, nullptr);
    // Marks the old block, so that it can be told from the fresh one, whose busy word starts at 0.
    set_link_word(block, link_off_busy, 1);
    ASSERT_EQ(publish_link_block(path_.c_str()), 0);
    EXPECT_EQ(link_word(block, link_off_busy), 1);   // the old file, still mapped
    std::uint8_t* fresh = find_link_block();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(link_word(fresh, link_off_busy), 0);
    EXPECT_EQ(std::filesystem::directory_iterator(dir_)->path().filename(), "link");   // nothing left beside it
}

// A command stops at a carriage return or a zero, and one that fills its field is cut: of the 43
// characters in the last case 39 remain. The numbers beside it must come through unchanged each
// time.
TEST(LinkRecords, ScheduleCommandEndsAtCarriageReturnTerminatorOrItsWidth) {
    std::uint8_t record[schedule_record_size] = {};
    put_i16(record + schedule_off_start, 1260);
    put_i16(record + schedule_off_interval, 30);
    record[schedule_off_byte26] = 7;
    const struct { const char* bytes; const char* command; } cases[] = {
        {"OVXAUTO.BAT\r", "OVXAUTO.BAT"},
        {"RUN\0X", "RUN"},
        {"0123456789012345678901234567890123456789ABC", "012345678901234567890123456789012345678"},
    };
    for (const auto& c : cases) {
        // Clears the previous command; otherwise RUN written over OVXAUTO.BAT would read as
        // RUNAUTO.BAT.
        std::fill(record + schedule_off_command, record + schedule_record_size, std::uint8_t{0});
        std::string bytes(c.bytes);
        for (std::size_t i = 0; i < bytes.size() && schedule_off_command + i < sizeof record; ++i)
            record[schedule_off_command + i] = static_cast<std::uint8_t>(bytes[i]);
        ScheduleRecord r;
        decode_schedule_record(record, &r);
        EXPECT_STREQ(r.command, c.command);
        EXPECT_EQ(r.start, 1260);
        EXPECT_EQ(r.interval, 30);
        EXPECT_EQ(r.byte26, 7);
    }
}

}  // namespace
