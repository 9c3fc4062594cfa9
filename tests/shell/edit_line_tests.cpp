#include <gtest/gtest.h>

#include <string>

#include "shell/edit_record.h"

namespace {

// Applies a script of operations to a line offered as `initial`:
// a<char> append, B backspace, D delete, L left, R right, H home, E end.
// Returns the line as "before|after".
std::string run(const char* initial, const std::string& ops, std::string* results = nullptr)
{
    EditRecord r;
    line_set(&r, initial);
    for (std::size_t i = 0; i < ops.size(); ++i) {
        int changed = 0;
        switch (ops[i]) {
        case 'a': changed = line_append(&r, ops[++i]); break;
        case 'B': changed = line_backspace(&r); break;
        case 'D': changed = line_delete(&r); break;
        case 'L': changed = line_left(&r); break;
        case 'R': changed = line_right(&r); break;
        case 'H': changed = line_home(&r); break;
        case 'E': changed = line_end(&r); break;
        default: ADD_FAILURE() << "unknown operation " << ops[i];
        }
        if (results) *results += std::to_string(changed);
    }
    EXPECT_EQ(line_length(&r), static_cast<int>(std::string(r.text).size() + after_length(&r)));
    return std::string(r.text) + "|" + (r.text + r.after);
}

struct LineCase {
    const char* initial;
    const char* ops;
    const char* line;     // before|after
    const char* changed;  // what each operation returned
};

TEST(EditLine, OperationsOnTheTwoHalves)
{
    const LineCase cases[] = {
        {"", "", "|", ""},
        {"*.*", "", "|*.*", ""},
        // Nothing before the cursor at the start: Backspace and Left do nothing.
        {"*.*", "BL", "|*.*", "00"},
        {"*.*", "E", "*.*|", "3"},
        {"*.*", "ER", "*.*|", "30"},
        {"*.*", "ELLB", "|.*", "3111"},
        {"*.*", "ELLBD", "|*", "31111"},
        {"*.*", "ad", "d|*.*", "1"},
        {"abc", "RRHax", "x|abc", "1121"},
        {"abc", "ELLaXD", "aX|c", "31111"},
        {"ab", "DDD", "|", "110"},
        {"", "aaabacLLBEB", "b|", "11111121"},
    };
    for (const LineCase& c : cases) {
        std::string changed;
        EXPECT_EQ(run(c.initial, c.ops, &changed), c.line) << c.initial << " " << c.ops;
        EXPECT_EQ(changed, c.changed) << c.initial << " " << c.ops;
    }
}

TEST(EditLine, JoinAndClear)
{
    EditRecord r;
    line_set(&r, "DATA.TXT");
    for (int i = 0; i < 4; ++i) line_right(&r);
    char out[20];
    line_join(&r, out, sizeof out);
    EXPECT_STREQ(out, "DATA.TXT");
    char small[5];
    line_join(&r, small, sizeof small);
    EXPECT_STREQ(small, "DATA");
    line_clear(&r);
    line_join(&r, out, sizeof out);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(line_length(&r), 0);
}

// The area holds edit_line_max characters; an offered text longer than that
// is cut, and appending into a full line changes nothing.
TEST(EditLine, AFullAreaRefusesMore)
{
    const std::string long_text(edit_text_size + 10, 'x');
    EditRecord r;
    line_set(&r, long_text.c_str());
    EXPECT_EQ(line_length(&r), edit_line_max);
    EXPECT_EQ(line_append(&r, 'y'), 0);
    EXPECT_EQ(line_end(&r), edit_line_max);
    EXPECT_EQ(line_append(&r, 'y'), 0);
    EXPECT_EQ(line_backspace(&r), 1);
    EXPECT_EQ(line_append(&r, 'y'), 1);
    EXPECT_EQ(r.text[edit_line_max - 1], 'y');
    EXPECT_EQ(r.text[edit_text_size - 1], '\0');
    EXPECT_EQ(line_home(&r), edit_line_max);
    char out[edit_text_size];
    line_join(&r, out, sizeof out);
    EXPECT_EQ(std::string(out), std::string(edit_line_max - 1, 'x') + "y");
}

}  // namespace
