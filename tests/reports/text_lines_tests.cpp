// The display-line rule, byte by byte and counted a word at a time: the
// file viewer's cases (long lines, tabs near the end of a line, CR LF and LF
// files with empty lines, NUL, a file that ends without its line end), and
// the fast count held to the byte rule on mixed bytes.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "reports/display_lines.h"
#include "reports/text_lines.h"

namespace {


TEST(DisplayLines, FollowTheRule)
{
    using L = std::vector<std::string>;
    const struct {
        std::string text;
        L lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"a\n\nb\n", {"a", "", "b"}},                 // LF: the empty line stays
        {"a\r\n\r\nb\r\n", {"a", "", "b"}},           // CR LF the same
        {"a\r\n\r\n\r\nb", {"a", "", "", "b"}},
        {"a\rb\r", {"a", "b"}},                       // CR alone ends a line
        {"a\n\rb", {"a", "", "b"}},                   // LF CR is two ends
        {std::string("a\0b\0\0", 5), {"a", "b", ""}},  // NUL ends a line
        {x(200), {x(77), x(77), x(46)}},              // long lines wrap
        {x(77) + "\n", {x(77)}},                      // a full line, then its end
        {x(77) + "\r\n\r\n" + x(154) + "\n\n", {x(77), "", x(77), x(77), ""}},
        {x(72) + "\tyz", {x(72) + "    y", "z"}},     // the tab fills 72-75
        {"\tA", {"        A"}},
        {"ab\tc", {"ab      c"}},
        {x(75) + "\tq", {x(75) + " q"}},
        {x(76) + "\tq", {x(76) + " ", "q"}},          // a tab at 76 fills it and wraps
        {x(76) + "\t\nq", {x(76) + " ", "q"}},
    };
    for (const auto& c : cases) EXPECT_EQ(display_lines(c.text), c.lines) << testing::PrintToString(c.text);
}

// Text of mixed bytes: runs of letters (short and long), LF, CR, CR LF, tabs,
// NUL and the other low bytes, so that words of every kind come up.
std::string mixed_text(std::mt19937& rng, std::size_t size)
{
    static const std::string pieces[] = {"\n", "\r\n", "\r", "\t", std::string(1, '\0'), "\x01", "\x0c"};
    std::string text;
    std::uniform_int_distribution<int> pick(0, 99), run(0, 200);
    while (text.size() < size) {
        const int p = pick(rng);
        if (p < 60)
            text.append(static_cast<std::size_t>(run(rng) % (p < 40 ? 30 : 200)), static_cast<char>('a' + p % 26));
        else if (p < 85)
            text.push_back('\n');
        else if (p == 99)
            text.push_back('\0');
        else
            text.append(pieces[p % 6]);
    }
    return text;
}

// Where the byte rule stands at the start of every line.
std::vector<ScanState> line_starts(const std::string& text, ScanState* end)
{
    struct Starts {
        std::vector<ScanState> at{ScanState{}};
        void put(char, int) {}
        bool line_done(const ScanState& next, int)
        {
            at.push_back(next);
            return true;
        }
    } sink;
    ScanState s;
    for (unsigned char b : text) scan_byte(s, b, sink);
    *end = s;
    return sink.at;
}

TEST(CountLines, CountsAsTheByteRuleDoesAndStopsAtTheSameStarts)
{
    std::mt19937 rng(15);
    for (int round = 0; round < 40; ++round) {
        std::string text;
        if (round % 4 == 0) {
            text = x(5000) + "\n" + x(1000);
        } else if (round % 4 == 1) {
            // Lines about a full line long, so that wraps fall on and beside
            // their line ends and on the ends of words of 64 bytes.
            static const int lengths[] = {76, 77, 78, 153, 154, 64, 13, 141, 0, 140, 77};
            for (int i = 0; text.size() < 4000u + 500u * static_cast<unsigned>(round); ++i)
                text += x(lengths[(i + round) % 11]) + (i % 3 == 0 ? "\r\n" : "\n");
        } else {
            text = mixed_text(rng, 3000 + 997 * round);
        }
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
        ScanState end;
        const std::vector<ScanState> starts = line_starts(text, &end);

        LineCounter all;
        std::int64_t notes = 0;
        all.context = &notes;
        all.note = [](void* n, const ScanState& s) -> std::int64_t {
            ++*static_cast<std::int64_t*>(n);
            return s.pos + 1;
        };
        ScanState s;
        // In two pieces, cut anywhere, as reads cut a file.
        const std::size_t cut = text.size() / 3 + static_cast<std::size_t>(round);
        EXPECT_FALSE(count_lines(s, bytes, cut, all));
        EXPECT_FALSE(count_lines(s, bytes + cut, text.size() - cut, all));
        EXPECT_EQ(s.pos, end.pos);
        EXPECT_EQ(s.line, end.line);
        EXPECT_EQ(s.col, end.col);
        EXPECT_EQ(s.after_cr, end.after_cr);
        EXPECT_EQ(s.after_wrap, end.after_wrap);
        EXPECT_GT(notes, 0);

        std::uniform_int_distribution<std::size_t> pick(0, starts.size() - 1);
        for (int t = 0; t < 20; ++t) {
            const ScanState& want = starts[pick(rng)];
            LineCounter to;
            to.stop_at = want.line;
            ScanState at;
            ASSERT_TRUE(count_lines(at, bytes, text.size(), to)) << want.line;
            EXPECT_EQ(at.pos, want.pos) << "line " << want.line;
            EXPECT_EQ(at.line, want.line);
            EXPECT_EQ(at.col, 0);
            EXPECT_EQ(at.after_cr, want.after_cr);
            EXPECT_EQ(at.after_wrap, want.after_wrap);
        }
    }
}

}  // namespace
