// Page sources: text, spans, braces, base style, and the errors that name a line.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "page_source.h"

namespace {

// One compiled page as a flat run of two-byte cells, the character first and its attribute after
// it, row by row. At 80 columns, row 1 column 0 has its character at byte 160 and its attribute at
// byte 161.
struct Page {
    // Filled with 0xEE, so a cell that compile_page leaves unwritten shows up as a wrong value and
    // not as a plausible blank.
    std::vector<std::uint8_t> cells = std::vector<std::uint8_t>(page_rows * page_cols * 2, 0xEE);
    std::uint8_t ch(int r, int c) const { return cells[(r * page_cols + c) * 2]; }
    std::uint8_t attr(int r, int c) const { return cells[(r * page_cols + c) * 2 + 1]; }
    std::string text(int r, int from, int n) const
    {
        std::string s;
        for (int c = from; c < from + n; ++c)
            s.push_back(static_cast<char>(ch(r, c)));
        return s;
    }
};

TEST(PageSource, TextSpansAndPadding)
{
    Page p;
    std::string error;
    // Doubled braces give one brace each, in plain text and inside a span, so "a}}b" takes three
    // columns, 18 to 20. The @base line makes no row and acts only on what follows: row 0 keeps
    // 0x17 to its end, "bar" gets 0x71.
    ASSERT_EQ(compile_page("Keys: {y|F1} help {{x}} {r|a}}b}\n;; a comment\n@base r\nbar\n", p.cells.data(), &error), 0)
        << error;
    EXPECT_EQ(p.text(0, 0, 23), "Keys: F1 help {x} a}b  ");
    EXPECT_EQ(p.attr(0, 0), 0x17);
    EXPECT_EQ(p.attr(0, 6), 0x1E);
    EXPECT_EQ(p.attr(0, 7), 0x1E);
    EXPECT_EQ(p.attr(0, 8), 0x17);
    EXPECT_EQ(p.attr(0, 18), 0x71);  // "a}b" in the span
    EXPECT_EQ(p.attr(0, 20), 0x71);
    EXPECT_EQ(p.attr(0, 79), 0x17);  // padding in the base style
    EXPECT_EQ(p.text(1, 0, 4), "bar ");  // the comment is no row
    EXPECT_EQ(p.attr(1, 0), 0x71);
    EXPECT_EQ(p.attr(1, 79), 0x71);
    EXPECT_EQ(p.ch(24, 79), ' ');  // missing rows are blank in the last base style
    EXPECT_EQ(p.attr(24, 79), 0x71);
}

TEST(PageSource, CodePage437CharactersAndHexAttributes)
{
    Page p;
    std::string error;
    // Columns count characters, not UTF-8 bytes: these 17 characters must fill columns 0 to 16.
    // The span gives its attribute directly in hex.
    ASSERT_EQ(compile_page("┌─┐│►◄↑↓←→◄─┘ é░{#4F|█}", p.cells.data(), &error), 0) << error;
    const int expected[] = {218, 196, 191, 179, 16, 17, 24, 25, 27, 26, 17, 196, 217, ' ', 130, 176, 219};
    for (int i = 0; i < static_cast<int>(std::size(expected)); ++i)
        EXPECT_EQ(p.ch(0, i), expected[i]) << i;
    EXPECT_EQ(p.attr(0, 16), 0x4F);
}

TEST(PageSource, ErrorsNameTheLine)
{
    // An empty error marks a source that must compile, such as the row of exactly 80 characters,
    // the widest allowed.
    const struct {
        std::string source;
        const char* error;
    } cases[] = {
        {std::string(81, 'x'), "line 1: row longer than 80 columns"},
        {"ok\n" + std::string(80, 'x'), ""},
        {std::string(26 * 2, '\n') , "line 26: more than 25 rows"},
        {"a\tb", "line 1: tab character (use blanks)"},
        {"x\n{q|bad}", "line 2: unknown style \"q\""},
        {"{y|open", "line 1: span not closed with \"}\""},
        {"a { b", "line 1: \"{\" without a style and \"|\" (write \"{{\" for a brace)"},
        {"@title x", "line 1: unknown directive \"@title x\""},
        {"@base z", "line 1: unknown style \"z\""},
        {"snow ☃", "line 1: U+2603 has no code page 437 character"},
        {"{y|\xff}", "line 1: U+FFFD has no code page 437 character"},
    };
    for (const auto& c : cases) {
        Page p;
        std::string error;
        const int result = compile_page(c.source, p.cells.data(), &error);
        // The first character of the expected error decides the result: a terminator means 0,
        // anything else -1.
        EXPECT_EQ(result, *c.error ? -1 : 0) << c.source;
        if (*c.error) {
            EXPECT_EQ(error, c.error);
        }
    }
}

}  // namespace
