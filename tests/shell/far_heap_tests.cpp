// Far blocks: zero-filled, and exhaustion ends the program with its message.
#include <gtest/gtest.h>

#include <cstdint>

#include "shell/far_heap.h"

namespace {

TEST(FarAlloc, GivesZeroFilledBlocks)
{
    for (std::size_t size : {std::size_t{0}, std::size_t{22}, std::size_t{50000}}) {
        auto* block = static_cast<unsigned char*>(far_alloc(size));
        ASSERT_NE(block, nullptr);
        for (std::size_t i = 0; i < size; ++i)
            ASSERT_EQ(block[i], 0) << size << " at " << i;
        far_free(block);
    }
}

TEST(FarAllocDeathTest, ExhaustionEndsTheProgramWithCodeOne)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(far_alloc(SIZE_MAX / 2), ::testing::ExitedWithCode(1), "");
}

}  // namespace
