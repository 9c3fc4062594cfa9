/*
 * Compiles the text source of one help page into screen cells, two bytes each: a code page 437
 * character and its colour attribute. compile_page() splits the source into lines, handles
 * comments and directives itself, and passes each other line to compile_row(), which resolves
 * braces and styled spans and writes through a RowWriter. The base attribute set by a directive
 * carries over to the rows after it. Errors travel up as text, and compile_page() puts the line
 * number in front.
 */
#include "page_source.h"

#include <cstdio>
#include <cstring>

#include "platform/video/cp437.h"

namespace {

// Decodes one UTF-8 sequence at s[i]; advances i. Returns U+FFFD on bad input.
char32_t next_code_point(const std::string& s, std::size_t& i)
{
    // The lead byte is consumed in every case, so the caller's loop moves forward even on bad
    // input.
    const auto lead = static_cast<unsigned char>(s[i++]);
    if (lead < 0x80)
        return lead;
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0)
        return 0xFFFD;
    // The mask keeps the lead byte's payload: 5, 4 or 3 bits for 1, 2 or 3 further bytes. For C3
    // A9 that is 3, and the loop makes 3 << 6 | 0x29 = 0xE9.
    char32_t c = lead & (0x3F >> extra);
    for (; extra > 0; --extra) {
        // The byte that doesn't fit is left unread, so it would be decoded as a start of its own.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80)
            return 0xFFFD;
        c = c << 6 | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return c;
}

int hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// A style: a letter, or "#HH". Returns its attribute or -1.
int parse_style(const std::string& style)
{
    // A lone "#" also comes this way and is refused as an unknown letter. "#1E" takes the branch
    // below: 1 * 16 + 14 = 0x1E.
    if (style.size() == 1)
        return style_attribute(style[0]);
    if (style.size() == 3 && style[0] == '#' && hex_digit(style[1]) >= 0 && hex_digit(style[2]) >= 0)
        return hex_digit(style[1]) * 16 + hex_digit(style[2]);
    return -1;
}

// Fills one row of cells from left to right. The row belongs to the caller and must have room for
// page_cols cells of two bytes.
class RowWriter {
public:
    RowWriter(std::uint8_t* row, int base) : row_(row), base_(base) {}

    // Puts one character in attr; false when the row is full.
    bool put(char32_t c, int attr, std::string* error)
    {
        // Also refuses control characters and the U+FFFD of broken UTF-8, neither of which has a
        // code page 437 byte.
        const int b = cp437_from_unicode(c);
        if (b < 0) {
            char text[64];
            std::snprintf(text, sizeof text, "U+%04X has no code page 437 character", static_cast<unsigned>(c));
            *error = text;
            return false;
        }
        if (col_ >= page_cols) {
            *error = "row longer than 80 columns";
            return false;
        }
        row_[2 * col_] = static_cast<std::uint8_t>(b);
        row_[2 * col_ + 1] = static_cast<std::uint8_t>(attr);
        ++col_;
        return true;
    }

    // Uses the base attribute, whatever the last span had, so a coloured span at the end of a line
    // doesn't spill to the right edge.
    void pad()
    {
        for (; col_ < page_cols; ++col_) {
            row_[2 * col_] = ' ';
            row_[2 * col_ + 1] = static_cast<std::uint8_t>(base_);
        }
    }

private:
    std::uint8_t* row_;
    int base_;
    int col_ = 0;
};

// One row of text with its spans.
bool compile_row(const std::string& line, std::uint8_t* row, int base, std::string* error)
{
    RowWriter out(row, base);
    std::size_t i = 0;
    while (i < line.size()) {
        // Doubled braces are tested before the single one, otherwise "{{" would be taken for the
        // start of a span.
        if (line.compare(i, 2, "{{") == 0) {
            i += 2;
            if (!out.put('{', base, error))
                return false;
            continue;
        }
        if (line.compare(i, 2, "}}") == 0) {
            i += 2;
            if (!out.put('}', base, error))
                return false;
            continue;
        }
        // A single "}" outside a span lands here too and is put as an ordinary character.
        if (line[i] != '{') {
            if (!out.put(next_code_point(line, i), base, error))
                return false;
            continue;
        }
        const std::size_t bar = line.find('|', i + 1);
        // The longest style, as in "{#1F|", puts the bar 4 places after the brace. A bar further
        // on belongs to the text, not to this brace.
        if (bar == std::string::npos || bar - i > 4) {
            *error = "\"{\" without a style and \"|\" (write \"{{\" for a brace)";
            return false;
        }
        const int attr = parse_style(line.substr(i + 1, bar - i - 1));
        if (attr < 0) {
            *error = "unknown style \"" + line.substr(i + 1, bar - i - 1) + "\"";
            return false;
        }
        i = bar + 1;
        for (;;) {
            if (i >= line.size()) {
                *error = "span not closed with \"}\"";
                return false;
            }
            // Tested before the closing brace, so "{b|a}}" puts "a}" and the span is still open. A
            // "{" inside a span is plain text; spans don't nest.
            if (line.compare(i, 2, "}}") == 0) {
                i += 2;
                if (!out.put('}', attr, error))
                    return false;
                continue;
            }
            if (line[i] == '}') {
                ++i;
                break;
            }
            if (!out.put(next_code_point(line, i), attr, error))
                return false;
        }
    }
    out.pad();
    return true;
}

}  // namespace

// The high digit is the background and the low digit the foreground: 0x1E is 14 on 1. The -1 for
// other letters is what parse_style() passes on as unknown.
int style_attribute(char letter)
{
    switch (letter) {
    case 'n': return 0x17;  // normal: white on blue
    case 'b': return 0x1F;  // bright white on blue
    case 'y': return 0x1E;  // yellow on blue
    case 'r': return 0x71;  // blue on light grey
    case 'k': return 0x7E;  // yellow on light grey
    default: return -1;
    }
}

int compile_page(const std::string& source, std::uint8_t* page, std::string* error)
{
    int base = style_attribute('n');
    int rows = 0;
    int line_number = 0;
    std::size_t at = 0;
    while (at < source.size()) {
        std::size_t end = source.find('\n', at);
        // Covers a last line without a newline. A newline at the very end adds no row, since the
        // loop stops there.
        if (end == std::string::npos)
            end = source.size();
        std::string line = source.substr(at, end - at);
        at = end + 1;
        ++line_number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        auto fail = [&](const std::string& what) {
            *error = "line " + std::to_string(line_number) + ": " + what;
            return -1;
        };
        // Skipped lines are counted in line_number but not in rows, so errors match the source
        // file and comments may follow the 25th row.
        if (line.compare(0, 2, ";;") == 0)
            continue;
        if (line.find('\t') != std::string::npos)
            return fail("tab character (use blanks)");
        if (line.compare(0, 1, "@") == 0) {
            if (line.compare(0, 6, "@base ") != 0)
                return fail("unknown directive \"" + line + "\"");
            // Holds until the next "@base", and for the rows that fill up the page. Rows already
            // compiled keep their attribute.
            base = parse_style(line.substr(6));
            if (base < 0)
                return fail("unknown style \"" + line.substr(6) + "\"");
            continue;
        }
        if (rows == page_rows)
            return fail("more than 25 rows");
        std::string what;
        // A row takes 160 bytes, so row 3 starts at byte 480 of the page.
        if (!compile_row(line, page + rows * page_cols * 2, base, &what))
            return fail(what);
        ++rows;
    }
    // An empty line always compiles, as it only pads, so the result needs no test.
    for (; rows < page_rows; ++rows)
        compile_row("", page + rows * page_cols * 2, base, error);
    return 0;
}
