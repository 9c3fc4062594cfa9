// The pull-down windows as set_up_screen defines them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/video/screen.h"
#include "platform/wfc/wfc.h"
#include "shell/attributes.h"
#include "shell/menus.h"

namespace {

std::string row_text(int r, int c, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>(screen_cell(r, c + i).ch);
    return s;
}

class MenuWindows : public ::testing::Test {
protected:
    void SetUp() override {
        init_wfc();
        install_attributes();
        set_video_mode(3);
        define_menu_windows();
    }
    void TearDown() override { install_kit_attributes(nullptr); }
};

// The rules editor only gives its pop-up a title (" Check Point ", " Save ",
// " Migrate "); the window must show it centred in its top border, as the
// pull-downs show theirs.
TEST_F(MenuWindows, TheRulesPopUpShowsTheTitleItIsGivenCentredInItsTopBorder) {
    Window* w = rules_menu_window();
    for (const char* title : {" Check Point ", " Save ", " Migrate "}) {
        w->title = title;
        ASSERT_EQ(set_wn(w), 1);
        const std::string top = row_text(15, 6, 21);
        const std::string::size_type at = top.find(title);
        ASSERT_NE(at, std::string::npos) << title << " not in \"" << top << "\"";
        const int left = static_cast<int>(at);
        const int right = 21 - left - static_cast<int>(std::string(title).size());
        EXPECT_LE(std::abs(left - right), 1) << title;
        ASSERT_EQ(unset_wn(w), 1);
    }
    w->title = nullptr;
}

}  // namespace
