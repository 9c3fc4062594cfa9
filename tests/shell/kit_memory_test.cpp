// The kit's memory: the reserved full-screen buffer and the near heap.
#include <gtest/gtest.h>

#include <vector>

#include "platform/wfc/wfc.h"
#include "shell/kit_memory.h"

namespace {

TEST(KitMemory, TheReservedBufferGoesToOne4000ByteRequestAtATime) {
    ASSERT_TRUE(reserved_buffer_free());
    void* first = kit_alloc(4000);
    void* second = kit_alloc(4000);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_FALSE(reserved_buffer_free());
    EXPECT_EQ(kit_release(first), -1);
    EXPECT_TRUE(reserved_buffer_free());
    void* third = kit_alloc(4000);
    EXPECT_EQ(third, first);   // the reserved buffer again
    void* other = kit_alloc(3999);
    EXPECT_NE(other, first);
    EXPECT_EQ(kit_release(third), -1);
    EXPECT_EQ(kit_release(second), -1);
    EXPECT_EQ(kit_release(other), -1);
    EXPECT_EQ(kit_release(nullptr), -1);
    EXPECT_TRUE(reserved_buffer_free());
}

TEST(NearHeap, FreeSpaceLargestBlockAndJoiningNeighbours) {
    std::size_t all = near_heap_free();
    ASSERT_EQ(near_heap_largest(), all);
    ASSERT_GT(all, near_heap_size - 64);
    void* a = near_alloc(1000);
    void* b = near_alloc(1000);
    void* c = near_alloc(1000);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % 16, 0u);
    EXPECT_LT(near_heap_free(), all - 3000);
    near_free(b);
    std::size_t with_hole = near_heap_free();
    near_free(a);   // a and b join into one block
    EXPECT_GT(near_heap_free(), with_hole + 1000);
    void* big = near_alloc(1900);   // fits only in the joined block before c
    EXPECT_LT(big, c);
    near_free(big);
    near_free(c);
    EXPECT_EQ(near_heap_free(), all);
    EXPECT_EQ(near_heap_largest(), all);
}

TEST(NearHeap, ExhaustionGivesNullAndForeignPointersAreIgnored) {
    std::size_t all = near_heap_free();
    std::vector<void*> blocks;
    while (void* p = near_alloc(1024)) blocks.push_back(p);
    EXPECT_GT(blocks.size(), 50u);
    EXPECT_LT(near_heap_largest(), 1024u);
    EXPECT_EQ(near_alloc(near_heap_size + 1), nullptr);
    EXPECT_EQ(near_alloc(0), nullptr);
    int local = 0;
    near_free(&local);
    near_free(static_cast<char*>(blocks[0]) + 16);   // inside a block, not its start
    near_free(blocks[0]);
    near_free(blocks[0]);   // twice: no harm
    for (std::size_t i = 1; i < blocks.size(); ++i) near_free(blocks[i]);
    EXPECT_EQ(near_heap_free(), all);
}

TEST(KitMemory, AFullScreenSaveUnderSucceedsWithTheNearHeapFull) {
    init_wfc();
    install_kit_allocator();
    std::vector<void*> blocks;
    while (void* p = near_alloc(64)) blocks.push_back(p);
    ASSERT_EQ(near_heap_largest(), 0u);

    // The saved start-up screen does not hold the reserved buffer.
    Window whole;
    ASSERT_EQ(defs_wn(&whole, 0, 0, 25, 80, BDR_NONE), 1);
    near_free(blocks.back());
    near_free(blocks[blocks.size() - 2]);
    blocks.resize(blocks.size() - 2);
    EXPECT_EQ(sav_wi(&whole), 0);   // no near heap for it
    EXPECT_TRUE(reserved_buffer_free());

    Window help;
    ASSERT_EQ(defs_wn(&help, 0, 0, 25, 80, BDR_NONE), 1);
    help.save_under = true;
    EXPECT_EQ(set_wn(&help), 1);
    EXPECT_FALSE(reserved_buffer_free());
    Window second;
    ASSERT_EQ(defs_wn(&second, 0, 0, 25, 80, BDR_NONE), 1);
    second.save_under = true;
    EXPECT_EQ(set_wn(&second), 0);   // the buffer is lent, the heap is full
    EXPECT_EQ(unset_wn(&help), 1);
    EXPECT_TRUE(reserved_buffer_free());

    for (void* p : blocks) near_free(p);
    install_kit_memory(nullptr, nullptr);
}

}  // namespace
