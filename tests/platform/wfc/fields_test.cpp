// Menu fields: rows in and out, showing them in a window, and the field
// cursor that scrolls them.
#include <climits>
#include <string>

#include "wfc_fixture.h"

namespace wfc_test {
namespace {

class Fields : public KitTest {
protected:
    // The field has to be freed before the block count is checked, or its own memory would count
    // as a leak. A test therefore keeps its field in the member and doesn't free it itself.
    void TearDown() override {
        mf_free(field);
        EXPECT_EQ(blocks_out, 0);
        KitTest::TearDown();
    }
    // A field of `n` rows "row 0", "row 1", ...
    void fill(int n, int capacity = 20, int width = 8) {
        // Tests that need another capacity or width call mf_def themselves, since a second field
        // here would overwrite the only pointer to the first.
        field = mf_def(nullptr, capacity, width);
        ASSERT_NE(field, nullptr);
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(mf_rwrpl(("row " + std::to_string(i)).c_str(), -1, field), 0);
    }
    MenuField* field = nullptr;
};

// Row -1 means append. The calls build b, then a b, then a b toolo, and the last insert pushes the
// cut text down to row 3.
TEST_F(Fields, RowsAreAppendedInsertedReplacedAndCut) {
    field = mf_def(nullptr, 4, 5);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(mf_rwins("b", -1, field), 0);
    EXPECT_EQ(mf_rwins("a", 0, field), 0);
    EXPECT_EQ(mf_rwrpl("toolongtext", 2, field), 0);   // row == count appends
    EXPECT_EQ(mf_rwins("mid", 2, field), 0);
    EXPECT_EQ(field->count, 4);
    EXPECT_STREQ(mf_rwp(0, field), "a");
    EXPECT_STREQ(mf_rwp(1, field), "b");
    EXPECT_STREQ(mf_rwp(2, field), "mid");
    EXPECT_STREQ(mf_rwp(3, field), "toolo");
    // At capacity both ways of appending fail, while replacing an existing row still works.
    EXPECT_EQ(mf_rwins("x", -1, field), -1);   // full
    EXPECT_EQ(mf_rwrpl("x", -1, field), -1);
    EXPECT_EQ(mf_rwrpl("B", 1, field), 0);
    EXPECT_STREQ(mf_rwp(1, field), "B");
}

TEST_F(Fields, MissingRowsAndBadArgumentsGiveNone) {
    field = mf_def(nullptr, 3, 10);
    ASSERT_NE(field, nullptr);
    ASSERT_EQ(mf_rwrpl("only", 0, field), 0);
    EXPECT_EQ(mf_rwp(1, field), nullptr);
    EXPECT_EQ(mf_rwp(-1, field), nullptr);
    EXPECT_EQ(mf_rwp(300, field), nullptr);
    // The field has one row, so row 1 would append but row 2 would leave a gap.
    EXPECT_EQ(mf_rwrpl("gap", 2, field), -1);   // past the end
    EXPECT_EQ(mf_rwins("gap", 2, field), -1);
    EXPECT_EQ(mf_rwrpl("neg", -2, field), -1);
    EXPECT_EQ(mf_rwrpl(nullptr, 0, field), -1);
    EXPECT_EQ(mf_rwp(0, nullptr), nullptr);
    // Clearing removes the rows and leaves the field itself usable for further calls.
    ASSERT_EQ(mf_clr(field), 0);
    EXPECT_EQ(mf_rwp(0, field), nullptr);
    EXPECT_EQ(mf_def(nullptr, 0, 10), nullptr);
    EXPECT_EQ(mf_def(nullptr, 10, -1), nullptr);
    EXPECT_EQ(mf_def(nullptr, 10, 256), nullptr);
    // The size asked for next is an acceptable one, so the null result comes from this setting.
    refuse_after = 0;
    EXPECT_EQ(mf_def(nullptr, 10, 10), nullptr);
}

TEST_F(Fields, ShownFromTheFirstVisibleRowAndColumn) {
    fill(5);
    set_mf_markers(false);
    Window w = plain(0, 0, 3, 6);
    w.field = field;
    ASSERT_EQ(set_wn(&w), 1);
    // The view starts at row 3, column 2, so "row 3" shows as "w 3". Only rows 3 and 4 are left
    // for the three window rows.
    field->top = 3;
    field->left = 2;
    field->disp_width = 4;
    ASSERT_EQ(v_mf(&w), 0);
    EXPECT_EQ(text_at(0, 0, 6), "w 3   ");
    EXPECT_EQ(text_at(1, 0, 6), "w 4   ");
    EXPECT_EQ(text_at(2, 0, 6), "      ");   // past the end: blank
    EXPECT_EQ(text_at(0, 6, 1), std::string(1, 'a' + 6 % 26));   // nothing outside the window
    w.field = nullptr;
    EXPECT_EQ(v_mf(&w), -1);
    unset_wn(&w);
}

TEST_F(Fields, MarkerLinesAtBothEndsUnlessSwitchedOff) {
    fill(2);
    Window w = plain(0, 0, 5, 6);
    w.field = field;
    ASSERT_EQ(set_wn(&w), 1);
    // Placing the field one row down leaves room for the upper marker on row 0. The two field rows
    // take 1 and 2, and the lower marker follows on row 3.
    ASSERT_EQ(pl_mfwn(1, 0, &w), 0);
    ASSERT_TRUE(mf_markers());
    ASSERT_EQ(v_mf(&w), 0);
    EXPECT_EQ(text_at(0, 0, 6), std::string(6, '\xc4'));
    EXPECT_EQ(text_at(1, 0, 6), "row 0 ");
    EXPECT_EQ(text_at(3, 0, 6), std::string(6, '\xc4'));
    EXPECT_EQ(text_at(4, 0, 6), "      ");
    set_mf_markers(false);
    // The old lines are wiped first, so any marker found below would have been drawn by the second
    // v_mf.
    ASSERT_EQ(cl_wn(&w), 1);
    ASSERT_EQ(v_mf(&w), 0);
    EXPECT_EQ(text_at(0, 0, 6), "      ");
    EXPECT_EQ(text_at(3, 0, 6), "      ");
    // The window has rows 0 to 4, so row 5 is refused.
    EXPECT_EQ(pl_mfwn(5, 0, &w), -1);
    unset_wn(&w);
}

TEST_F(Fields, CursorKeysScrollTheField) {
    // Ten rows in a four-row window: (key, count) -> first visible row and
    // cursor row, and whether it moved.
    struct Step {
        // The steps run on one window, each from where the last one ended, so inserting a step
        // shifts the expectations after it. The field row is top + csr_row. PgDn from top 1,
        // cursor 3 is row 4 and goes to 4 + 4 = 8, giving top 5 with the cursor row unchanged. A
        // result of 0 means moved, 1 means nothing to do.
        int scan, count;
        int top, csr_row;
        int result;
    };
    const Step steps[] = {
        {72, 1, 0, 0, 1},   // Up at the top: nothing
        {80, 1, 0, 1, 0},   // Down
        {80, 2, 0, 3, 0},   // to the last visible row
        {80, 1, 1, 3, 0},   // scrolls
        {81, 1, 5, 3, 0},   // PgDn: row 8
        {81, 1, 6, 3, 0},   // PgDn stops at the last row
        {80, 1, 6, 3, 1},   // Down at the end: nothing
        {73, 1, 2, 3, 0},   // PgUp
        {72, 3, 2, 0, 0},
        {72, 1, 1, 0, 0},   // scrolls back
        {79, 1, 6, 3, 0},   // End
        {71, 1, 0, 0, 0},   // Home
        {79, 9, 6, 3, 0},
        {73, 5, 0, 0, 0},   // a PgUp further than the field
    };
    fill(10);
    Window w = plain(5, 5, 4, 10);
    w.field = field;
    ASSERT_EQ(set_wn(&w), 1);
    int i = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "step " << i++);
        EXPECT_EQ(k_vcom(s.scan, s.count, &w), s.result);
        EXPECT_EQ(field->top, s.top);
        EXPECT_EQ(w.csr_row, s.csr_row);
    }
    ASSERT_EQ(v_mf(&w), 0);
    EXPECT_EQ(text_at(5, 5, 5), "row 0");
    // A huge count times the four-row page would not fit an int, yet the move must end on the last
    // row as an ordinary one does.
    EXPECT_EQ(k_vcom(81, INT_MAX, &w), 0);
    EXPECT_EQ(field->top, 6);
    EXPECT_EQ(w.csr_row, 3);
    field->top = INT_MAX;   // a field position set by hand
    EXPECT_EQ(v_mf(&w), -1);
    // The position is made valid again so that the next two failures come from the unknown key and
    // the negative count.
    field->top = 0;
    EXPECT_EQ(k_vcom(99, 1, &w), -1);
    EXPECT_EQ(k_vcom(80, -1, &w), -1);
    unset_wn(&w);
}

TEST_F(Fields, LeftAndRightScrollTheColumnsOfANarrowView) {
    field = mf_def(nullptr, 2, 12);
    ASSERT_NE(field, nullptr);
    ASSERT_EQ(mf_rwrpl("0123456789AB", -1, field), 0);
    Window w = plain(0, 0, 2, 4);
    w.field = field;
    ASSERT_EQ(set_wn(&w), 1);
    EXPECT_EQ(k_vcom(75, 1, &w), 1);
    // Column 5 in a view four wide puts the cursor on the last column, 3, and the left edge at 5 -
    // 3 = 2.
    EXPECT_EQ(k_vcom(77, 5, &w), 0);
    EXPECT_EQ(field->left, 2);
    EXPECT_EQ(w.csr_col, 3);
    // The move stops at the last column, 11, so the left edge is 11 - 3 = 8.
    EXPECT_EQ(k_vcom(77, 20, &w), 0);
    EXPECT_EQ(field->left, 8);
    ASSERT_EQ(v_mf(&w), 0);
    EXPECT_EQ(text_at(0, 0, 4), "89AB");
    // Column 11 - 4 = 7 lies left of the view, so the view moves just far enough to show it in its
    // first column.
    EXPECT_EQ(k_vcom(75, 4, &w), 0);
    EXPECT_EQ(field->left, 7);
    EXPECT_EQ(w.csr_col, 0);
    unset_wn(&w);
}

TEST_F(Fields, AnEmptyFieldKeepsTheCursorAtTheTop) {
    fill(0);
    Window w = plain(0, 0, 3, 10);
    w.field = field;
    ASSERT_EQ(set_wn(&w), 1);
    // With no rows there is no last row to go to, so even End and PgDn must report no movement and
    // not leave the cursor on row -1.
    for (int scan : {72, 80, 71, 79, 73, 81}) EXPECT_EQ(k_vcom(scan, 1, &w), 1) << scan;
    EXPECT_EQ(w.csr_row, 0);
    unset_wn(&w);
}

}  // namespace
}  // namespace wfc_test
