// The line editor's length rule in every prompt: a line may not reach 79 - s
// characters, s being the column where its text starts, counted from the
// first column of the editor's window (the status window's first column is
// screen column 3, after its margin). The line stays in view while it is
// typed: the cursor and the last character typed are always on the screen.
#include <gtest/gtest.h>

#include <string>

#include "platform/video/screen.h"
#include "platform/wfc/wfc.h"
#include "shell/attributes.h"
#include "shell/edit_record.h"
#include "shell/line_editor.h"
#include "shell/messages.h"
#include "shell/screen_layout.h"

namespace {

std::string too_long_lines;

void capture(int, int number, const char* line)
{
    if (number == 904) too_long_lines += line;
}

std::string screen_text(int row, int col, int n)
{
    std::string s;
    for (int i = 0; i < n && col + i < screen_cols; ++i) s += static_cast<char>(screen_cell(row, col + i).ch);
    return s;
}

struct PromptCase {
    bool command_line;   // the command window, else the status window
    int kind;
    const char* prompt;
    int start;           // column of the text in the editor's window
    int accepted;        // characters taken before "Command too long"
};

class LineEditor : public ::testing::Test {
protected:
    void SetUp() override
    {
        set_video_mode(3);
        init_wfc();
        install_attributes();
        set_up_screen();
        install_message_handler(capture);
    }
    void TearDown() override
    {
        end_editor();
        if (command_window()->shown) unset_wn(command_window());
        install_message_handler(nullptr);
        install_kit_attributes(nullptr);
    }

    // Opens the prompt as its opener does and returns the editor and window.
    EditRecord* open(const PromptCase& c, Window** window)
    {
        EditRecord* r = c.command_line ? command_editor() : status_editor();
        line_clear(r);
        r->editing = false;
        set_active_editor(r);
        set_prompt_kind(r, c.kind);
        Window* w = c.command_line ? command_window() : status_window();
        if (c.command_line && !w->shown) {
            EXPECT_EQ(set_wn(w), 1);
        } else if (!c.command_line && command_window()->shown) {
            unset_wn(command_window());
        }
        cl_wn(w);
        v_st(c.prompt, w);
        r->column = w->csr_col;
        *window = w;
        return r;
    }
};

TEST_F(LineEditor, EveryPromptTakesSeventyEightCharactersLessItsStartColumn)
{
    const PromptCase cases[] = {
        {true, prompt_dos_command, "COMMAND>", 8, 70},
        {false, prompt_date_range, " DATE RANGE: ", 13, 65},
        {false, prompt_starname, "  STARNAME ", 11, 67},
        {false, prompt_new_drive, "  Select drive and path ", 24, 54},
    };
    for (const PromptCase& c : cases) {
        SCOPED_TRACE(c.prompt);
        Window* w = nullptr;
        EditRecord* r = open(c, &w);
        EXPECT_EQ(w->csr_col, c.start);
        const int screen_start = w->col + w->margin_left + c.start;
        std::string typed;
        for (int i = 0; i < c.accepted; ++i) {
            const char ch = static_cast<char>('A' + i % 26);
            EXPECT_EQ(edit_key(r, ch), 1);
            ASSERT_EQ(too_long_lines, "") << "refused character " << i + 1;
            typed += ch;
            // The cursor stays inside the window, just after what was typed.
            const int cursor = editor_column(r);
            ASSERT_LT(cursor, wn_text_cols(w)) << "after " << i + 1;
            const int screen_cursor = w->col + w->margin_left + cursor;
            const int shown = screen_cursor - screen_start;
            ASSERT_LE(shown, static_cast<int>(typed.size())) << "after " << i + 1;
            ASSERT_EQ(screen_text(w->row, screen_start, shown), typed.substr(typed.size() - shown))
                << "after " << i + 1;
        }
        EXPECT_EQ(line_length(r), c.accepted);
        // The prompt itself is never pushed aside.
        EXPECT_EQ(screen_text(w->row, w->col + w->margin_left, c.start), c.prompt);

        EXPECT_EQ(edit_key(r, 'Z'), 1);
        EXPECT_EQ(too_long_lines, "   904: Command too long ");
        EXPECT_EQ(line_length(r), c.accepted);
        clear_message();
        too_long_lines.clear();

        // Home shows the line from its first character again.
        EXPECT_EQ(edit_key(r, -71), 1);
        EXPECT_EQ(editor_column(r), c.start);
        EXPECT_EQ(screen_text(w->row, screen_start, 10), typed.substr(0, 10));
    }
}

}  // namespace
