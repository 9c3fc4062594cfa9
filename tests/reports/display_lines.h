// The display lines of a whole text by the byte rule alone, for holding the
// faster ways of the viewer to it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reports/text_lines.h"

// The lines of a text by the byte rule alone.
struct Collect {
    std::vector<std::string> lines{std::string()};
    void put(char ch, int col)
    {
        std::string& l = lines.back();
        if (static_cast<int>(l.size()) <= col) l.resize(static_cast<std::size_t>(col) + 1, '?');
        l[static_cast<std::size_t>(col)] = ch;
    }
    bool line_done(const ScanState&, int length)
    {
        lines.back().resize(static_cast<std::size_t>(length));
        lines.emplace_back();
        return true;
    }
};

inline std::vector<std::string> display_lines(const std::string& text)
{
    Collect sink;
    ScanState s;
    for (unsigned char b : text) scan_byte(s, b, sink);
    if (s.col == 0) sink.lines.pop_back();
    EXPECT_EQ(static_cast<std::int64_t>(sink.lines.size()), lines_at_end(s));
    return sink.lines;
}

inline std::string x(int n) { return std::string(static_cast<std::size_t>(n), 'x'); }
