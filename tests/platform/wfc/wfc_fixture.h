// The kit against the cell screen: a patterned screen to start from, an
// attribute map with a few known entries, and memory that counts blocks and
// can be made to refuse.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/video/screen.h"
#include "platform/wfc/wfc.h"

namespace wfc_test {

// Logical attributes of the tests and their video attributes; others are unknown.
constexpr int A_TEXT = 1, A_BORDER = 2, A_HOT = 3;
inline int test_map(int logical) {
    switch (logical) {
    case A_TEXT: return 0x17;
    case A_BORDER: return 0x70;
    case A_HOT: return 0x4F;
    default: return -1;
    }
}

inline long blocks_out = 0;
inline long refuse_after = -1;   // allocations left before refusing; -1 never

inline void* counting_alloc(std::size_t size) {
    if (refuse_after == 0) return nullptr;
    if (refuse_after > 0) --refuse_after;
    ++blocks_out;
    return std::malloc(size);
}

inline int counting_release(void* block) {
    --blocks_out;
    std::free(block);
    return -1;
}

// A screen where every cell differs from its neighbours.
inline void pattern_screen() {
    for (int r = 0; r < screen_rows; ++r)
        for (int c = 0; c < screen_cols; ++c)
            screen_put(r, c, static_cast<std::uint8_t>('a' + (r * 7 + c) % 26),
                       static_cast<std::uint8_t>(0x01 + (r + c) % 7));
}

inline std::vector<Cell> snapshot() {
    return std::vector<Cell>(screen_buffer(), screen_buffer() + screen_cells_count);
}

// count characters of screen row r from column c.
inline std::string text_at(int r, int c, int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += static_cast<char>(screen_cell(r, c + i).ch);
    return s;
}

inline int attr_at(int r, int c) { return screen_cell(r, c).attr; }

class KitTest : public ::testing::Test {
protected:
    void SetUp() override {
        init_wfc();
        install_kit_attributes(test_map);
        install_kit_memory(counting_alloc, counting_release);
        blocks_out = 0;
        refuse_after = -1;
        pattern_screen();
    }
    void TearDown() override {
        install_kit_memory(nullptr, nullptr);
        install_kit_attributes(nullptr);
    }
    // A window with no border and no margins, in A_TEXT.
    static Window plain(int row, int col, int rows, int cols, int options = WN_DEFAULT_OPTIONS) {
        Window w;
        EXPECT_EQ(defs_wn(&w, row, col, rows, cols, BDR_NONE), 1);
        w.margin_left = w.margin_right = 0;
        w.options = options;
        return w;
    }
};

}  // namespace wfc_test
