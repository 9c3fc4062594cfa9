// The shared drawing routines on a window of the kit.
#include <gtest/gtest.h>

#include <string>

#include "platform/video/screen.h"
#include "platform/wfc/wfc.h"
#include "shell/attributes.h"
#include "shell/draw.h"

namespace {

std::string row_text(int r, int c, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>(screen_cell(r, c + i).ch);
    return s;
}

class Draw : public ::testing::Test {
protected:
    void SetUp() override {
        init_wfc();
        // Windows hold logical attributes such as ATTR_STATUS; the checks below compare the screen
        // bytes these turn into in mode 3.
        install_attributes();
        set_video_mode(3);
        // The status window: row 23, 80 columns, margins 3 and 0.
        ASSERT_EQ(defs_wn(&w, 23, 0, 1, 80, BDR_NONE), 1);
        w.attr = ATTR_STATUS;
        w.margin_left = 3;
        w.margin_right = 0;
        ASSERT_EQ(set_wn(&w), 1);
    }
    void TearDown() override {
        unset_wn(&w);
        install_kit_attributes(nullptr);
    }
    Window w;
};

TEST_F(Draw, WriteInAttrColoursOnlyItsTextAndKeepsTheWindowAttribute) {
    ASSERT_EQ(v_st("Save? [y/", &w), 0);
    ASSERT_EQ(write_in_attr(ATTR_DEFAULT_ANSWER, "n", &w), 0);
    ASSERT_EQ(v_st("] ", &w), 0);
    EXPECT_EQ(row_text(23, 3, 12), "Save? [y/n] ");
    // The left margin of 3 puts the 9 characters of "Save? [y/" in columns 3 to 11, the "n" in 12
    // and "] " in 13 and 14, so the mark written next lands in 15.
    EXPECT_EQ(screen_cell(23, 11).attr, 0x71);
    EXPECT_EQ(screen_cell(23, 12).attr, 0x74);
    EXPECT_EQ(screen_cell(23, 13).attr, 0x71);
    EXPECT_EQ(w.attr, ATTR_STATUS);
    w.options |= WN_KEEP_ATTR;   // colours even where output keeps attributes
    ASSERT_EQ(write_char_in_attr(ATTR_MARK, '+', &w), 0);
    EXPECT_EQ(screen_cell(23, 15).attr, 0x1E);
    EXPECT_EQ(w.options & WN_KEEP_ATTR, WN_KEEP_ATTR);
    EXPECT_EQ(write_in_attr(99, "x", &w), -1);
    // The refused write must leave no character behind, so the cell after the mark is still blank.
    EXPECT_EQ(row_text(23, 16, 1), " ");
}

TEST_F(Draw, AttributeRunsStopAtTheRowEndAndLeaveTextAndCursor) {
    ASSERT_EQ(v_st("COMMAND>", &w), 0);
    // Columns count from the left margin, so window columns 0 to 7 are screen columns 3 to 10.
    ASSERT_EQ(set_attr_run(0, 0, 8, ATTR_DEFAULT_ANSWER, &w), 0);
    EXPECT_EQ(screen_cell(23, 3).attr, 0x74);
    EXPECT_EQ(screen_cell(23, 10).attr, 0x74);
    EXPECT_EQ(screen_cell(23, 11).attr, 0x71);
    EXPECT_EQ(w.csr_col, 8);
    ASSERT_EQ(set_attr_run(0, 70, 50, ATTR_MARK, &w), 0);   // 77 columns: 7 cells
    EXPECT_EQ(screen_cell(23, 79).attr, 0x1E);
    EXPECT_EQ(row_text(23, 3, 8), "COMMAND>");
    // The window has one row and 77 usable columns, so row 1 and column 77 are the first ones
    // outside; a negative length is refused too.
    EXPECT_EQ(set_attr_run(1, 0, 1, ATTR_MARK, &w), -1);
    EXPECT_EQ(set_attr_run(0, 77, 1, ATTR_MARK, &w), -1);
    EXPECT_EQ(set_attr_run(0, 0, -1, ATTR_MARK, &w), -1);
}

TEST_F(Draw, RunLengthTextIgnoresTheMargins) {
    struct Case {
        const char* runs;
        int col;
        std::string row;   // the row from screen column 0
    };
    // Digits give the count for the character after them, and no digits means one. A count of 0
    // also draws one: "3a0b1c2 d" gives aaa, b, c, two blanks and d.
    const Case cases[] = {
        {"80\xc4", 0, std::string(80, '\xc4')},
        {"3a0b1c2 d", 1, " aaabc  d" + std::string(71, ' ')},
        {"500=", 75, std::string(75, ' ') + "====="},   // stops at the row's end
        {"12", 0, std::string(80, ' ')},                 // a count with no character
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.runs);
        ASSERT_EQ(cl_wn(&w), 1);
        ASSERT_EQ(dim_wn(0, &w), 1);
        ASSERT_EQ(cl_wn(&w), 1);
        ASSERT_EQ(dim_wn(1, &w), 1);
        ASSERT_EQ(draw_runs(&w, 0, c.col, c.runs), 0);
        EXPECT_EQ(row_text(23, 0, 80), c.row);
        // The runs start at the true edge of the window although its left margin is 3, and the
        // margins must be in force again afterwards.
        EXPECT_TRUE(w.margins_on);
    }
    // Column 80 is the first one past the row; starting there is an error, while running over the
    // end from inside is not.
    EXPECT_EQ(draw_runs(&w, 0, 80, "x"), -1);
}

}  // namespace
