// The message window: one numbered message on row 24 until it is cleared, and
// the fatal path that waits for a key and ends the program.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/keyboard/key_script.h"
#include "platform/video/screen.h"
#include "platform/wfc/wfc.h"
#include "shell/attributes.h"
#include "shell/messages.h"
#include "shell/program_end.h"

namespace {

std::string row_text(int row) {
    std::string s;
    for (int c = 0; c < screen_cols; ++c) s += static_cast<char>(screen_cell(row, c).ch);
    return s;
}

std::string padded(std::string s) {
    s.resize(screen_cols, ' ');
    return s;
}

class MessageWindow : public ::testing::Test {
protected:
    void SetUp() override {
        clear_message();
        install_message_handler(nullptr);
        set_video_mode(3);
        init_wfc();
        install_attributes();
        for (int c = 0; c < screen_cols; ++c) screen_put(24, c, 'm', 0x17);
    }
};

TEST_F(MessageWindow, ShowsNumberTextsAndTheClearHintUntilCleared) {
    long bells = screen_bell_count();
    show_message(810, "Corrupt Archive History!", "Use ZEVEZERI to recover!");
    EXPECT_TRUE(message_shown());
    EXPECT_EQ(screen_bell_count(), bells + 1);
    std::string line = "   810: Corrupt Archive History! Use ZEVEZERI to recover!";
    EXPECT_EQ(row_text(24), padded(padded(line).substr(0, 61) + "[ ESC to clear ]"));
    int colour = video_attribute_in_mode(ATTR_MESSAGE, 3);
    for (int c = 0; c < screen_cols; ++c) ASSERT_EQ(screen_cell(24, c).attr, colour) << c;

    // Cleared, the menu bar beneath comes back as it was.
    EXPECT_TRUE(clear_message());
    EXPECT_FALSE(message_shown());
    EXPECT_FALSE(clear_message());
    EXPECT_EQ(row_text(24), std::string(80, 'm'));
    EXPECT_EQ(screen_cell(24, 0).attr, 0x17);
}

TEST_F(MessageWindow, TheHintNeedsTheLineToEndBeforeColumnSixty) {
    // "   903: " is 8 characters, and one blank follows the text.
    struct Case {
        int text_length;
        bool hint;
    } cases[] = {{50, true}, {51, false}, {52, false}, {100, false}};
    for (const Case& c : cases) {
        std::string text(static_cast<size_t>(c.text_length), 'x');
        show_message(903, text.c_str());
        std::string row = row_text(24);
        EXPECT_EQ(row.find("[ ESC to clear ]") != std::string::npos, c.hint) << c.text_length;
        clear_message();
    }
}

TEST_F(MessageWindow, OneMessageAtATimeAndLongLinesStayOnTheirRow) {
    for (int c = 0; c < screen_cols; ++c) screen_put(23, c, 's', 0x70);
    show_message(914, "Aborted");
    show_message(904, "Command too long");  // dropped
    EXPECT_EQ(row_text(24).substr(0, 16), "   914: Aborted ");
    clear_message();

    std::string long_text(150, 'L');
    show_message(903, long_text.c_str(), "is not a valid starname.");
    EXPECT_EQ(row_text(24), padded("   903: " + std::string(72, 'L')));
    EXPECT_EQ(row_text(23), std::string(80, 's'));
}

TEST_F(MessageWindow, NumberedMessagesFillTheirTexts) {
    post_message(805, {'D'});
    EXPECT_EQ(row_text(24), padded("   805: No Archive History on drive D.  Use ZEVEZERI to recover!"));
    clear_message();
    post_message(909, {12, "C:\\TAGS.LST"});
    EXPECT_EQ(row_text(24).substr(0, 51), "   909: Format error in line 12 of file C:\\TAGS.LST");
    clear_message();
}

// A shut-down that tells the test it was called and how.
void test_shut_down(const char* message) {
    std::fprintf(stderr, "shut down %s\n", message ? message : "quietly");
    std::exit(0);
}

void load_keys(const char* script) {
    char error[200];
    ASSERT_EQ(key_script_load(script, error, sizeof error), 0) << error;
}

using MessageWindowDeathTest = MessageWindow;

TEST_F(MessageWindowDeathTest, AFatalReportWaitsForAKeyThenShutsDownQuietly) {
    EXPECT_EXIT(
        {
            load_keys("x");
            install_shut_down(test_shut_down);
            report(severity_fatal, 811, "Internal error;");
            std::fprintf(stderr, "returned\n");
        },
        ::testing::ExitedWithCode(0), "shut down quietly");
    // Without a key the program cannot go on waiting: the keyboard ends it.
    EXPECT_EXIT(
        {
            load_keys("");
            install_shut_down(test_shut_down);
            post_message(771);
        },
        ::testing::ExitedWithCode(key_script_exhausted_exit), "");
    // The default end exits with code 0.
    EXPECT_EXIT(
        {
            load_keys("<Esc>");
            install_shut_down(nullptr);
            post_message(813);
        },
        ::testing::ExitedWithCode(0), "");
}

// A shut-down that tells the test what row 24 showed when it was called.
void row_24_shut_down(const char*) {
    std::fprintf(stderr, "row 24 [%s]\n", row_text(24).c_str());
    std::exit(0);
}

TEST_F(MessageWindowDeathTest, AFatalReportReplacesANoticeStillShown) {
    // A notice of the same operation is on the screen when the fatal error
    // comes: the program must not end on a message that is not the reason.
    EXPECT_EXIT(
        {
            load_keys("x");
            install_shut_down(row_24_shut_down);
            post_message(934, {"C:\\GONE"});
            post_message(811);
        },
        ::testing::ExitedWithCode(0), "row 24 \\[   811: Internal error; ");
}

std::string handled;
void test_handler(int severity, int number, const char* line) {
    handled += std::to_string(severity) + "/" + std::to_string(number) + ":" + line + "|";
}

TEST_F(MessageWindowDeathTest, AHandlerTakesTheMessagesOfAProgramWithoutAScreen) {
    handled.clear();
    install_message_handler(test_handler);
    post_message(812, {'Q'});
    post_message_at(severity_notice, 810);
    EXPECT_EQ(handled, "1/812:   812: Cannot access disk drive Q. |1/810:   810: Corrupt Archive History! "
                       "Use ZEVEZERI to recover!|");
    EXPECT_FALSE(message_shown());
    EXPECT_EXIT(
        {
            install_shut_down(test_shut_down);
            post_message(811);
        },
        ::testing::ExitedWithCode(0), "shut down quietly");
    install_message_handler(nullptr);
}

}  // namespace
