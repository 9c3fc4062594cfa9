// Window records on the screen: borders, titles, margins, clearing, moving,
// and every call that must fail without writing anything.
#include <climits>

#include "wfc_fixture.h"

namespace wfc_test {
namespace {

// The fixture starts each test with the patterned screen, no blocks counted and memory that
// refuses nothing. TearDown unsets no window, so a test unsets what it has shown.
class Windows : public KitTest {};

TEST_F(Windows, BordersDrawTheirCharactersInTheBorderAttribute) {
    struct Case {
        int border;
        const char* top;      // the top row, corners included
        const char* side;     // a middle row
        const char* bottom;
    };
    const Case cases[] = {
        {BDR_SINGLE, "\xda\xc4\xc4\xc4\xbf", "\xb3   \xb3", "\xc0\xc4\xc4\xc4\xd9"},
        {BDR_DOUBLE, "\xc9\xcd\xcd\xcd\xbb", "\xba   \xba", "\xc8\xcd\xcd\xcd\xbc"},
        {BDR_REVERSE, "     ", "     ", "     "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.border);
        Window w;
        ASSERT_EQ(defs_wn(&w, 10, 10, 3, 5, c.border), 1);
        w.attr = A_TEXT;
        // The reverse border keeps the attribute defs_wn gave it, so that the 0x70 below checks
        // that default.
        w.border_attr = c.border == BDR_REVERSE ? w.border_attr : A_HOT;
        ASSERT_EQ(set_wn(&w), 1);
        EXPECT_EQ(text_at(10, 10, 5), c.top);
        EXPECT_EQ(text_at(11, 10, 5), c.side);
        EXPECT_EQ(text_at(12, 10, 5), c.bottom);
        int border_video = c.border == BDR_REVERSE ? 0x70 : 0x4F;   // reverse defaults to logical 2
        // The window covers columns 10 to 14: the first two cells are a corner and the right side,
        // and (11, 11) is the first cell inside, which has the window's own attribute.
        EXPECT_EQ(attr_at(10, 10), border_video);
        EXPECT_EQ(attr_at(11, 14), border_video);
        EXPECT_EQ(attr_at(11, 11), 0x17);
        unset_wn(&w);
    }
}

TEST_F(Windows, TitlesInAllSixPlaces) {
    // Between the corners lie columns 11 to 28, 18 in all. Five characters leave 13 over, so a
    // centred title starts 13 / 2 = 6 columns in, at 17, and one at the right starts at 29 - 5 =
    // 24.
    struct Case {
        int place, row, col;
    };
    // A 5 x 20 window at row 4, column 10: title "[ T ]" (5 characters).
    const Case cases[] = {
        {TITLE_TOP_LEFT, 4, 11},    {TITLE_TOP_CENTRE, 4, 17},    {TITLE_TOP_RIGHT, 4, 24},
        {TITLE_BOTTOM_LEFT, 8, 11}, {TITLE_BOTTOM_CENTRE, 8, 17}, {TITLE_BOTTOM_RIGHT, 8, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        Window w;
        ASSERT_EQ(defs_wn(&w, 4, 10, 5, 20, BDR_DOUBLE), 1);
        w.title = "[ T ]";
        w.title_place = c.place;
        w.border_attr = A_HOT;
        ASSERT_EQ(set_wn(&w), 1);
        EXPECT_EQ(text_at(c.row, c.col, 5), "[ T ]");
        EXPECT_EQ(attr_at(c.row, c.col), 0x4F);
        // A title at column 11 or ending at column 28 touches a corner, so its neighbour there is
        // the corner character; elsewhere the border line goes on.
        EXPECT_EQ(text_at(c.row, c.col - 1, 1), c.col == 11 ? (c.row == 4 ? "\xc9" : "\xc8") : "\xcd");
        EXPECT_EQ(text_at(c.row, c.col + 5, 1), c.col == 24 ? (c.row == 4 ? "\xbb" : "\xbc") : "\xcd");
        int other = c.row == 4 ? 8 : 4;
        // The opposite edge must be an unbroken line, so the title was drawn on one edge only.
        EXPECT_EQ(text_at(other, 11, 18), std::string(18, '\xcd'));
        unset_wn(&w);
    }
}

TEST_F(Windows, LongTitleIsCutInsideTheCorners) {
    Window w;
    ASSERT_EQ(defs_wn(&w, 0, 0, 3, 8, BDR_SINGLE), 1);
    w.title = "ABCDEFGHIJ";
    w.title_place = TITLE_TOP_CENTRE;
    ASSERT_EQ(set_wn(&w), 1);
    // Eight columns less two corners leave six for ten letters, and the cut falls at the end even
    // for a centred title. The literals are split because A to F are hex digits and would be read
    // as part of the escape.
    EXPECT_EQ(text_at(0, 0, 8), "\xda" "ABCDEF" "\xbf");
    unset_wn(&w);
}

TEST_F(Windows, MarginsShiftTheTextAreaAndDimWnTurnsThemOff) {
    Window w;
    ASSERT_EQ(defs_wn(&w, 1, 0, 3, 20, BDR_SINGLE), 1);
    w.margin_left = 3;
    w.margin_right = 2;
    ASSERT_EQ(set_wn(&w), 1);
    // 20 columns less 2 of border, 3 of left margin and 2 of right margin.
    EXPECT_EQ(wn_text_cols(&w), 13);
    EXPECT_EQ(wn_text_rows(&w), 1);
    ASSERT_EQ(v_st("x", &w), 0);
    EXPECT_EQ(text_at(2, 0, 6), "\xb3   x ");
    ASSERT_EQ(dim_wn(0, &w), 1);
    EXPECT_EQ(wn_text_cols(&w), 18);
    // Column -2 sets the text against the right edge: with the margins off, "end" takes columns 16
    // to 18, next to the border at 19.
    ASSERT_EQ(v_plst(0, -2, "end", &w), 0);
    EXPECT_EQ(text_at(2, 16, 4), "end\xb3");
    unset_wn(&w);
}

TEST_F(Windows, SetClearsTheInsideAndClWnOnlyTheTextArea) {
    Window w = plain(5, 5, 2, 10);
    w.margin_left = 2;
    ASSERT_EQ(set_wn(&w), 1);
    EXPECT_EQ(text_at(5, 5, 10), std::string(10, ' '));
    screen_put(5, 5, 'M', 0x07);   // something in the margin
    // Ten letters for a text area of eight columns, 7 to 14, since the left margin takes columns 5
    // and 6.
    ASSERT_EQ(v_st("abcdefghij", &w), 0);
    ASSERT_EQ(cl_wn(&w), 1);
    EXPECT_EQ(text_at(5, 5, 10), "M         ");
    EXPECT_EQ(text_at(6, 5, 10), std::string(10, ' '));
    EXPECT_EQ(attr_at(6, 14), 0x17);
    EXPECT_EQ(w.csr_row, 0);
    EXPECT_EQ(w.csr_col, 0);
    unset_wn(&w);
}

TEST_F(Windows, MovingKeepsSizeAndRefusesAShownSaveUnderWindow) {
    Window w;
    ASSERT_EQ(defs_wn(&w, 4, 37, 8, 42, BDR_SINGLE), 1);
    ASSERT_EQ(mod_wn(&w, 9, 37, 8, 42), 1);
    EXPECT_EQ(w.row, 9);
    ASSERT_EQ(pl_wn(10, 30, &w), 1);
    EXPECT_EQ(w.row, 10);
    EXPECT_EQ(w.col, 30);
    EXPECT_EQ(w.rows, 8);
    w.save_under = true;
    ASSERT_EQ(set_wn(&w), 1);
    // The cells saved under the window belong to its place at row 10, column 30, so the move is
    // refused and the record keeps that place.
    EXPECT_EQ(pl_wn(2, 2, &w), 0);
    EXPECT_EQ(w.row, 10);
    unset_wn(&w);
    // A shown window without save-under moves; what it drew stays.
    Window bar = plain(3, 3, 1, 5);
    ASSERT_EQ(set_wn(&bar), 1);
    ASSERT_EQ(pl_wn(4, 3, &bar), 1);
    EXPECT_EQ(text_at(3, 3, 5), "     ");
    unset_wn(&bar);
}

TEST_F(Windows, BadGeometryFailsAndLeavesRecordAndScreenAlone) {
    // The last two rectangles fit the screen and fail only for their border. As mod_wn takes no
    // border, rect_bad keeps them out of its check.
    struct Case {
        int row, col, rows, cols, border;
        bool rect_bad;   // the rectangle itself, whatever the border
    };
    const Case cases[] = {
        {24, 0, 2, 80, BDR_NONE, true},    // past the bottom
        {0, 1, 1, 80, BDR_NONE, true},     // past the right edge
        {-1, 0, 1, 10, BDR_NONE, true},    // above the top
        {0, -5, 1, 10, BDR_NONE, true},    // left of the screen
        {0, 0, 0, 10, BDR_NONE, true},     // no rows
        {0, 0, 5, -3, BDR_NONE, true},     // negative size
        {2, 2, INT_MAX, 10, BDR_NONE, true},   // sums that would overflow
        {INT_MAX, 0, INT_MAX, 1, BDR_NONE, true},
        {0, 0, 2, 10, BDR_SINGLE, false},  // a border with nothing inside
        {0, 0, 5, 5, 7, false},            // unknown border
    };
    std::vector<Cell> start = snapshot();
    Window good;
    ASSERT_EQ(defs_wn(&good, 1, 1, 3, 3, BDR_NONE), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.col << " " << c.rows << "x" << c.cols);
        Window fresh;
        EXPECT_EQ(defs_wn(&fresh, c.row, c.col, c.rows, c.cols, c.border), 0);
        EXPECT_FALSE(fresh.defined);
        EXPECT_EQ(set_wn(&fresh), 0);
        if (c.rect_bad) {
            // A fresh copy for each case, so that a move wrongly accepted in one could not disturb
            // the next.
            Window moved = good;
            EXPECT_EQ(mod_wn(&moved, c.row, c.col, c.rows, c.cols), 0);
            EXPECT_EQ(moved.row, 1);
            EXPECT_EQ(moved.rows, 3);
        }
    }
    // A record edited by hand to lie off screen cannot be shown either.
    Window edited = good;
    // Row 1 plus 30 rows passes row 25. The fields are open to the program, so the drawing calls
    // must check the geometry again and not rely on defs_wn having done so.
    edited.rows = 30;
    EXPECT_EQ(set_wn(&edited), 0);
    EXPECT_EQ(v_st("x", &edited), -1);
    EXPECT_EQ(cl_wn(&edited), 0);
    Window wide = good;
    // Adding the two margins as int would overflow, so the check must not form that sum.
    wide.margin_left = INT_MAX;
    wide.margin_right = INT_MAX;
    EXPECT_EQ(set_wn(&wide), 0);
    EXPECT_EQ(start, snapshot());
    EXPECT_EQ(blocks_out, 0);
}

TEST_F(Windows, RedefiningKeepsTheProgramsPointerAndTheSavedImage) {
    int state = 0;
    Window w = plain(0, 0, 2, 2);
    w.user = &state;
    ASSERT_EQ(sav_wi(&w), 1);
    void* image = w.saved_image;
    w.title = "x";
    w.save_under = true;
    // The image was saved for 2 x 2 cells at another place. Were its pointer lost here, unsav_wi
    // could not release the block and blocks_out would stay at 1.
    ASSERT_EQ(defs_wn(&w, 5, 5, 3, 3, BDR_SINGLE), 1);
    EXPECT_EQ(w.user, &state);
    EXPECT_EQ(w.saved_image, image);
    EXPECT_EQ(w.title, nullptr);
    EXPECT_FALSE(w.save_under);
    // plain() had set the margins to 0, so 1 shows that defs_wn put its default back.
    EXPECT_EQ(w.margin_left, 1);
    ASSERT_EQ(unsav_wi(&w), 1);
    EXPECT_EQ(blocks_out, 0);
    ASSERT_EQ(set_wn(&w), 1);
    EXPECT_EQ(defs_wn(&w, 0, 0, 3, 3, BDR_NONE), 0);   // not while shown
    EXPECT_EQ(w.row, 5);
    unset_wn(&w);
}

TEST_F(Windows, CallsOnARecordNeverDefinedFail) {
    std::vector<Cell> start = snapshot();
    Window w;   // as the program declares it, before defs_wn
    // Failure has two forms: the calls on the window as a whole return 0, those that write text,
    // scroll or move the cursor return -1.
    EXPECT_EQ(set_wn(&w), 0);
    EXPECT_EQ(unset_wn(&w), 0);
    EXPECT_EQ(cl_wn(&w), 0);
    EXPECT_EQ(v_st("x", &w), -1);
    EXPECT_EQ(v_natt(A_TEXT, 4, &w), -1);
    EXPECT_EQ(mv_rws(1, MV_UP, &w), -1);
    EXPECT_EQ(mv_csr(0, 0, &w), -1);
    EXPECT_EQ(sav_wi(&w), 0);
    EXPECT_EQ(v_mf(&w), -1);
    EXPECT_EQ(set_wn(nullptr), 0);
    EXPECT_EQ(v_st("x", nullptr), -1);
    EXPECT_EQ(start, snapshot());
}

TEST_F(Windows, SetFailsCleanlyWhenMemoryOrAttributesAreRefused) {
    std::vector<Cell> start = snapshot();
    Window w;
    ASSERT_EQ(defs_wn(&w, 0, 0, 25, 80, BDR_NONE), 1);
    w.save_under = true;
    // counting_alloc now returns null before it counts anything, so the save-under has no block to
    // save into.
    refuse_after = 0;
    EXPECT_EQ(set_wn(&w), 0);
    EXPECT_FALSE(w.shown);
    // Memory is given again, so that the next failure can only come from the attribute, for which
    // test_map returns -1.
    refuse_after = -1;
    w.attr = 99;   // not in the map
    EXPECT_EQ(set_wn(&w), 0);
    EXPECT_EQ(start, snapshot());
    EXPECT_EQ(blocks_out, 0);
}

TEST_F(Windows, AFullScreenSaveUnderIsOneRequestOf4000Bytes) {
    // Static, so that the lambda can reach it without a capture; only a lambda without captures
    // converts to the plain function pointer the kit takes.
    static std::size_t asked = 0;
    install_kit_memory(
        [](std::size_t size) -> void* {
            asked = size;
            return counting_alloc(size);
        },
        counting_release);
    Window w;
    ASSERT_EQ(defs_wn(&w, 0, 0, 25, 80, BDR_NONE), 1);
    w.save_under = true;
    ASSERT_EQ(set_wn(&w), 1);
    // 25 x 80 = 2000 cells of two bytes, character and attribute. asked holds just the latest
    // size, so the count of blocks below is needed to show that it was a single request.
    EXPECT_EQ(asked, 4000u);
    EXPECT_EQ(blocks_out, 1);
    unset_wn(&w);
    EXPECT_EQ(blocks_out, 0);
}

}  // namespace
}  // namespace wfc_test
