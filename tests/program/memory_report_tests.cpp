// Alt-R's memory report: the free 512-byte blocks of the near heap and the
// largest block it gives, probed from 48128 bytes down in steps of 1024.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program/program.h"
#include "shell/kit_memory.h"
#include "shell/messages.h"

namespace {

std::string last_line;
int last_number = 0;

void capture(int, int number, const char* line)
{
    last_number = number;
    last_line = line;
}

class MemoryReport : public ::testing::Test {
protected:
    void SetUp() override { install_message_handler(capture); }
    void TearDown() override
    {
        for (void* b : held) near_free(b);
        install_message_handler(nullptr);
    }
    // Takes blocks of `size` bytes until fewer than `keep` bytes are left free.
    void fill_until(std::size_t size, std::size_t keep)
    {
        while (near_heap_free() >= keep + size + 64) {
            void* b = near_alloc(size);
            if (!b) break;
            held.push_back(b);
        }
    }
    std::vector<void*> held;
};

TEST_F(MemoryReport, LargestBlockIsProbedInStepsOf1024)
{
    struct Case {
        std::size_t leave;   // about this many bytes left in one free block
        unsigned largest;    // the largest size the probe finds
    };
    // The probe never asks for more than 48128 bytes, and only whole KiB.
    for (Case c : {Case{60000, 48128}, Case{20000, 19456}, Case{3000, 2048}}) {
        for (void* b : held) near_free(b);
        held.clear();
        void* rest = nullptr;
        // One block that leaves the requested room at the arena's end.
        const std::size_t take = near_heap_largest() > c.leave ? near_heap_largest() - c.leave : 0;
        if (take) rest = near_alloc(take);
        if (rest) held.push_back(rest);
        memory_report();
        EXPECT_EQ(last_number, 932);
        const std::string want = std::to_string(c.largest) + " bytes largest in RAM heap.";
        EXPECT_NE(last_line.find(want), std::string::npos) << "leave " << c.leave << ": " << last_line;
    }
}

TEST_F(MemoryReport, NearlyFullHeapReportsZero)
{
    fill_until(256, 900);
    fill_until(16, 64);
    ASSERT_LT(near_heap_largest(), 1024u);
    memory_report();
    EXPECT_EQ(last_number, 932);
    const std::string blocks = std::to_string(near_heap_free() / 512) + " blocks of 512 bytes, ";
    EXPECT_NE(last_line.find(blocks), std::string::npos) << last_line;
    EXPECT_NE(last_line.find("       0 bytes largest in RAM heap."), std::string::npos) << last_line;
}

}  // namespace
