// Display lines of a text file, as the error log and file contents views show
// them: at most 77 characters each, made from the file's bytes by one rule.
//
//   LF, CR, NUL   end the line (it may be empty); a LF right after a CR that
//                 ended a line belongs to that line end (CR LF is one end)
//   TAB           at least one blank, then blanks until the column is a
//                 multiple of 8 or has reached 76
//   any other     one character at the column
//   after a character or a tab, a column of 77 ends the line (long lines
//   wrap); a line end right after that belongs to the full line
//
// So LF files and CR LF files alike keep their empty lines; CR alone (old
// text) ends a line too; a line of exactly 77 characters is one line. At the
// end of the file an unfinished line is a line; a file that ends with its
// line end has no empty line after it.
//
// The rule is applied byte by byte (scan_byte) or, for counting, a word of
// 64 bytes at a time where it can be (count_lines); both give the same lines.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int text_line_width = 77;
// Where a tab stops filling at the latest.
constexpr int tab_fill_limit = 76;
constexpr int tab_width = 8;

// Where the scan stands: the file position of the next byte, the number and
// column of the display line being made, and whether the last byte ended a
// line with a CR (a LF now belongs to it) or by filling it (a line end now
// belongs to it). With col 0 it is the start of a display line, and a scan
// started from it makes the same lines as one from the file's start.
struct ScanState {
    std::int64_t pos = 0;
    std::int64_t line = 0;
    int col = 0;
    bool after_cr = false;
    bool after_wrap = false;

    bool pending() const { return after_cr || after_wrap; }
};

// One byte through the rule. The sink gets put(ch, col) for each character
// placed (tabs as blanks) and line_done(next, length) when a line ends, next
// being the start of the line after it; a line_done that returns false stops
// the scan (scan_byte returns false).
template <class Sink>
inline bool scan_byte(ScanState& s, std::uint8_t b, Sink& sink)
{
    const bool line_end = b == '\n' || b == '\r' || b == 0;
    const bool belongs = (s.after_cr && b == '\n') || (s.after_wrap && line_end);
    s.after_cr = belongs && b == '\r';
    s.after_wrap = false;
    ++s.pos;
    if (belongs) return true;
    int length = 0;
    if (line_end) {
        s.after_cr = b == '\r';
        length = s.col;
    } else {
        if (b == '\t') {
            do sink.put(' ', s.col++);
            while (s.col % tab_width != 0 && s.col < tab_fill_limit);
        } else {
            sink.put(static_cast<char>(b), s.col++);
        }
        if (s.col < text_line_width) return true;
        length = s.col;
        s.after_wrap = true;
    }
    ++s.line;
    s.col = 0;
    return sink.line_done(s, length);
}

// The number of display lines of a file whose scan has reached its end in s.
inline std::int64_t lines_at_end(const ScanState& s) { return s.line + (s.col > 0 ? 1 : 0); }

// What a count does at the starts of lines it passes: stops at the start of
// line stop_at, and hands starts at or after note_from to note, which gives
// the position from which it wants the next (at most one start is handed
// over for every 64 bytes; a note cannot stop the count).
struct LineCounter {
    std::int64_t stop_at = INT64_MAX;
    std::int64_t note_from = 0;
    void* context = nullptr;
    std::int64_t (*note)(void* context, const ScanState& start) = nullptr;

    void offer(const ScanState& start)
    {
        if (note && start.pos >= note_from) note_from = note(context, start);
    }
};

// Counts the lines of bytes[0, size) from s, leaving s where it stopped: at
// the start of line stop_at (then it returns true), else after the last byte.
bool count_lines(ScanState& s, const std::uint8_t* bytes, std::size_t size, LineCounter& counter);
