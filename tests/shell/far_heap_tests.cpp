// Far blocks: zero-filled, and exhaustion ends the program with its message.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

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
    // Under AddressSanitizer an allocation it cannot make ends the process
    // unless it is told to return a null, as the C library does; the death
    // test starts this program again, which reads it then.
    const char* options = std::getenv("ASAN_OPTIONS");
    std::string with_null = std::string(options ? options : "") + (options && *options ? ":" : "") +
                            "allocator_may_return_null=1";
    setenv("ASAN_OPTIONS", with_null.c_str(), 1);
    EXPECT_EXIT(far_alloc(SIZE_MAX / 2), ::testing::ExitedWithCode(1), "");
}

}  // namespace
