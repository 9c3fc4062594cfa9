// Screen images: saving the screen and putting it back, and a lent image.
#include "wfc_fixture.h"

namespace wfc_test {
namespace {

class Images : public KitTest {};

TEST_F(Images, SavedScreenComesBackAfterTheScreenIsCleared) {
    Window whole = plain(0, 0, 25, 80);
    std::vector<Cell> start = snapshot();
    ASSERT_EQ(sav_wi(&whole), 1);
    clear_rows(0, 0x07);
    ASSERT_EQ(unsav_wi(&whole), 1);
    EXPECT_EQ(start, snapshot());
    EXPECT_EQ(whole.saved_image, nullptr);
    EXPECT_EQ(unsav_wi(&whole), 0);
    EXPECT_EQ(blocks_out, 0);
}

TEST_F(Images, AKeptAsideImageSurvivesASecondSaveAndRestore) {
    // The start-up image is kept aside while the screen is saved again and
    // restored, then put back in its place.
    Window whole = plain(0, 0, 25, 80);
    std::vector<Cell> startup = snapshot();
    ASSERT_EQ(sav_wi(&whole), 1);
    screen_put(0, 0, 'Z', 0x07);
    std::vector<Cell> later = snapshot();
    void* kept = whole.saved_image;
    whole.saved_image = nullptr;
    ASSERT_EQ(sav_wi(&whole), 1);
    clear_rows(0, 0x07);
    ASSERT_EQ(unsav_wi(&whole), 1);
    EXPECT_EQ(later, snapshot());
    whole.saved_image = kept;
    ASSERT_EQ(unsav_wi(&whole), 1);
    EXPECT_EQ(startup, snapshot());
    EXPECT_EQ(blocks_out, 0);
}

TEST_F(Images, ImageGoesBackWhereItWasTakenEvenIfTheWindowMoved) {
    Window w = plain(2, 2, 2, 3);
    std::vector<Cell> start = snapshot();
    ASSERT_EQ(sav_wi(&w), 1);
    ASSERT_EQ(set_wn(&w), 1);
    ASSERT_EQ(pl_wn(10, 10, &w), 1);
    ASSERT_EQ(unsav_wi(&w), 1);
    EXPECT_EQ(start, snapshot());
    ASSERT_EQ(sav_wi(&w), 1);
    ASSERT_EQ(sav_wi(&w), 1);   // the earlier image is released, not leaked
    EXPECT_EQ(blocks_out, 1);
    ASSERT_EQ(unsav_wi(&w), 1);
    unset_wn(&w);
}

TEST_F(Images, ALentImageShowsTheWindowsPartOfIt) {
    std::vector<unsigned char> page(4000);
    for (int i = 0; i < 2000; ++i) {
        page[2 * i] = static_cast<unsigned char>('A' + i % 26);
        page[2 * i + 1] = 0x1E;
    }
    Window w = plain(2, 3, 2, 4);
    EXPECT_EQ(repl_wi(&w), 0);   // nothing lent
    w.image = page.data();
    std::vector<Cell> start = snapshot();
    ASSERT_EQ(repl_wi(&w), 1);
    EXPECT_EQ(text_at(2, 3, 4), "HIJK");   // cells 163.., 163 % 26 = 7
    EXPECT_EQ(text_at(3, 3, 4), "JKLM");   // cells 243..
    EXPECT_EQ(attr_at(3, 6), 0x1E);
    EXPECT_EQ(text_at(2, 2, 1), std::string(1, start[2 * 80 + 2].ch));
    EXPECT_EQ(text_at(2, 7, 1), std::string(1, start[2 * 80 + 7].ch));
    EXPECT_EQ(blocks_out, 0);
}

}  // namespace
}  // namespace wfc_test
