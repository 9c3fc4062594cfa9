// A text file opened for viewing: display line n of it on demand (see
// text_lines.h for how bytes become display lines), whatever the file's size.
//
// It holds one read block, one page of display lines made from the blocks
// read from one line start on, and a table of page starts: line starts
// remembered at least `grain` bytes apart, line 0 always among them. A line
// is reached by reading forward from the nearest remembered start at or
// before it. Starts are remembered as reading passes them; when the table is
// full every other start but the first is dropped and the grain doubles, so
// the starts stay spread over the whole file and no line lies more than a
// grain or two beyond one. Long reads (a count to the end, a skip over a big
// gap) go through a scan buffer of their own, in big reads.
#pragma once

#include <cstdint>
#include <vector>

#include "reports/text_lines.h"

// The read block of a page (20 lines of 77) and the lines of a page.
constexpr int text_block_size = 20 * text_line_width;
constexpr int page_line_count = 160;
// The page starts table.
constexpr int page_start_count = 1024;
constexpr std::int64_t first_grain = 64 * 1024;
// Going back, a page is made to end this many lines after the line asked
// for, so that the window's rows from it and the lines before it are served
// by one page.
constexpr int page_back_margin = 32;
// What a display line takes in a list's buffer: a blank, 77 characters and
// the terminator.
constexpr int text_line_size = 1 + text_line_width + 1;

class TextFile {
public:
    // The size of the page starts table and its first grain (tests make
    // them small).
    explicit TextFile(int start_count = page_start_count, std::int64_t grain = first_grain)
        : start_count_(start_count), first_grain_(grain)
    {
    }
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;
    ~TextFile() { close(); }

    // Takes a host file descriptor open for reading; false (the descriptor
    // closed) when it does not name a regular file.
    bool open_fd(int fd);
    void close();
    bool is_open() const { return fd_ >= 0; }

    // Asked before each long read whether the user wants the fetch stopped.
    void set_interrupt(bool (*interrupted)()) { interrupted_ = interrupted; }

    // Display line n with a blank in front, into out (text_line_size bytes);
    // nullptr past the last line, where a read fails, or when the fetch was
    // stopped (interrupted() answered true).
    const char* line(std::int64_t n, char* out);

    // The number of display lines: counted on from the furthest start known
    // when unknown. -1 when the count was stopped; *reached then holds the
    // number of lines known to exist.
    std::int64_t count(std::int64_t* reached);

    // -1 while the end of the file has not been read.
    std::int64_t total() const { return total_; }
    int start_count() const { return static_cast<int>(starts_.size()); }
    std::int64_t grain() const { return grain_; }

private:
    struct Page {
        std::int64_t first = 0;  // number of its first line
        int count = 0;           // lines held; 0 when none
        bool at_end = false;     // no line follows them
        ScanState start, next;   // of the first line, of the line after the last
        char text[page_line_count][text_line_width + 1];
    };

    bool in_page(std::int64_t n) const { return page_.count > 0 && n >= page_.first && n < page_.first + page_.count; }
    ScanState nearest_start(std::int64_t n) const;
    bool skip_to(ScanState& s, std::int64_t target);
    void fill_page(const ScanState& from);
    void note_start(const ScanState& start);
    static std::int64_t noted(void* self, const ScanState& start);

    int start_count_;
    std::int64_t first_grain_;
    int fd_ = -1;
    bool (*interrupted_)() = nullptr;
    std::int64_t total_ = -1;
    std::int64_t grain_ = first_grain;
    std::vector<ScanState> starts_;
    std::vector<std::uint8_t> block_;  // text_block_size bytes
    std::vector<std::uint8_t> scan_;   // the scan buffer, made at the first long read
    Page page_;
};
