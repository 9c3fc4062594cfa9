// Save-under: windows set over each other and unset in any order leave the
// screen exactly as the remaining windows alone would show it.
#include <algorithm>
#include <array>

#include "wfc_fixture.h"

namespace wfc_test {
namespace {

struct Shape {
    int row, col, rows, cols, border;
    const char* text;
};

// Three overlapping save-under windows: the third covers parts of both others.
constexpr std::array<Shape, 3> scene = {{
    {2, 2, 8, 30, BDR_SINGLE, "first window text"},
    {5, 10, 10, 40, BDR_NONE, "second window"},
    {8, 20, 12, 50, BDR_DOUBLE, "third on top"},
}};

using Windows = std::array<Window, 3>;

// Starts from the patterned screen and sets the chosen windows in scene order.
void build(Windows& ws, const std::vector<int>& which) {
    pattern_screen();
    init_wfc();
    for (int i : which) {
        const Shape& s = scene[i];
        ASSERT_EQ(defs_wn(&ws[i], s.row, s.col, s.rows, s.cols, s.border), 1);
        ws[i].save_under = true;
        ASSERT_EQ(set_wn(&ws[i]), 1);
        ASSERT_EQ(v_st(s.text, &ws[i]), 0);
    }
}

class SaveUnder : public KitTest {};

TEST_F(SaveUnder, EveryUnsetOrderMatchesTheRemainingWindowsAlone) {
    std::array<int, 3> order = {0, 1, 2};
    do {
        for (int k = 1; k <= 3; ++k) {
            SCOPED_TRACE(testing::Message() << "order " << order[0] << order[1] << order[2]
                                            << ", first " << k << " unset");
            Windows ws;
            build(ws, {0, 1, 2});
            for (int i = 0; i < k; ++i) ASSERT_EQ(unset_wn(&ws[order[i]]), 1);
            std::vector<Cell> got = snapshot();
            std::vector<int> remaining;
            for (int i = 0; i < 3; ++i)
                if (std::find(order.begin(), order.begin() + k, i) == order.begin() + k)
                    remaining.push_back(i);
            for (int i : remaining) unset_wn(&ws[i]);
            EXPECT_EQ(blocks_out, 0);

            Windows ref;
            build(ref, remaining);
            EXPECT_EQ(got, snapshot());
            for (int i : remaining) unset_wn(&ref[i]);
        }
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(SaveUnder, OutputUnderACoveringWindowShowsWhenItGoes) {
    // Row 5 of the first window's text area is screen row 8, the third
    // window's top border; from screen column 20 on it is covered.
    auto draw = [](Window* first) {
        ASSERT_EQ(v_att(A_HOT, first), 0);
        ASSERT_EQ(cl_wn(first), 1);
        ASSERT_EQ(v_att(A_TEXT, first), 0);
        ASSERT_EQ(v_plst(5, 0, "covered across the edge", first), 0);
        ASSERT_EQ(v_natt(A_HOT, 2, first), 0);
        ASSERT_EQ(mv_rws(1, MV_UP, first), 0);
    };
    Windows ws;
    build(ws, {0, 2});
    draw(&ws[0]);
    EXPECT_EQ(text_at(8, 20, 3), "\xc9\xcd\xcd");   // the third window is untouched
    EXPECT_EQ(attr_at(8, 21), 0x17);
    ASSERT_EQ(unset_wn(&ws[2]), 1);
    std::vector<Cell> got = snapshot();
    unset_wn(&ws[0]);

    build(ws, {0});
    draw(&ws[0]);
    EXPECT_EQ(got, snapshot());
    unset_wn(&ws[0]);
}

TEST_F(SaveUnder, FullScreenWindowOverOthersRestoresExactly) {
    Windows ws;
    build(ws, {0, 1, 2});
    std::vector<Cell> before = snapshot();
    Window help;
    ASSERT_EQ(defs_wn(&help, 0, 0, 25, 80, BDR_NONE), 1);
    help.save_under = true;
    ASSERT_EQ(set_wn(&help), 1);
    ASSERT_EQ(v_st("help page", &help), 0);
    // The windows beneath may be written meanwhile; that shows afterwards.
    ASSERT_EQ(v_plst(0, 0, "new", &ws[1]), 0);
    ASSERT_EQ(unset_wn(&help), 1);
    EXPECT_EQ(text_at(5 + 0, 10 + 1, 3), "new");
    ASSERT_EQ(v_plst(0, 0, "sec", &ws[1]), 0);   // as it was
    EXPECT_EQ(before, snapshot());
    for (Window& w : ws) unset_wn(&w);
    EXPECT_EQ(blocks_out, 0);
}

TEST_F(SaveUnder, SetAgainWhileShownRestoresOnceAndSavesAfresh) {
    std::vector<Cell> start = snapshot();
    Window w;
    ASSERT_EQ(defs_wn(&w, 3, 3, 5, 10, BDR_SINGLE), 1);
    w.save_under = true;
    ASSERT_EQ(set_wn(&w), 1);
    ASSERT_EQ(set_wn(&w), 1);
    EXPECT_EQ(blocks_out, 1);
    ASSERT_EQ(unset_wn(&w), 1);
    EXPECT_EQ(start, snapshot());
    EXPECT_EQ(unset_wn(&w), 0);
}

}  // namespace
}  // namespace wfc_test
