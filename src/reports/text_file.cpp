/*
 * Serves the display lines of an open file by number out of one page of lines held in memory, and
 * rebuilds that page when the wanted line lies outside it. line() takes the nearest known start,
 * lets skip_to read forward to the page's first line and has fill_page make the page. count() runs
 * the same skip with a target out of reach, so that it ends at the end of the file. Both paths add
 * to starts_ and set total_, which later calls use to read less.
 */
#include "reports/text_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

constexpr std::size_t scan_buffer_size = 128 * 1024;

// Reads up to size bytes at pos; the count read, 0 at the end of the file,
// -1 when the read fails.
long read_at(int fd, std::uint8_t* buffer, std::size_t size, std::int64_t pos)
{
    for (;;) {
        // pread takes its own position and leaves the descriptor's alone, so page reads and scan
        // reads cannot disturb each other. It may return fewer bytes than asked; callers go on
        // from s.pos.
        const ssize_t n = ::pread(fd, buffer, size, static_cast<off_t>(pos));
        if (n >= 0) return static_cast<long>(n);
        if (errno != EINTR) return -1;
    }
}

// The sink that makes a page's lines.
struct PageSink {
    char (*text)[text_line_width + 1];
    int count = 0;
    void put(char ch, int col) { text[count][col] = ch; }
    bool line_done(const ScanState&, int length)
    {
        text[count][length] = '\0';
        return ++count < page_line_count;
    }
};

}  // namespace

bool TextFile::open_fd(int fd)
{
    close();
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // The descriptor is owned from the call on, even when it is refused.
        if (fd >= 0) ::close(fd);
        return false;
    }
    fd_ = fd;
    total_ = -1;
    grain_ = first_grain_;
    starts_.assign(1, ScanState{});
    block_.assign(text_block_size, 0);
    page_.count = 0;
    page_.at_end = false;
    return true;
}

void TextFile::close()
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    page_.count = 0;
    starts_.clear();
    std::vector<std::uint8_t>().swap(block_);
    std::vector<std::uint8_t>().swap(scan_);
}

ScanState TextFile::nearest_start(std::int64_t n) const
{
    auto after = std::upper_bound(starts_.begin(), starts_.end(), n,
                                  [](std::int64_t line, const ScanState& s) { return line < s.line; });
    ScanState best = *(after - 1);
    // The page's own starts may lie nearer.
    if (page_.count > 0) {
        if (page_.start.line <= n && page_.start.line > best.line) best = page_.start;
        if (page_.next.line <= n && page_.next.line > best.line) best = page_.next;
    }
    return best;
}

std::int64_t TextFile::noted(void* self, const ScanState& start)
{
    auto* file = static_cast<TextFile*>(self);
    file->note_start(start);
    // The grain is read after note_start, which may just have doubled it.
    return start.pos + file->grain_;
}

void TextFile::note_start(const ScanState& start)
{
    auto after = std::upper_bound(starts_.begin(), starts_.end(), start.line,
                                  [](std::int64_t line, const ScanState& s) { return line < s.line; });
    const ScanState& before = *(after - 1);
    // This reference points into the vector and must not be used after the insert below.
    if (before.line == start.line || start.pos - before.pos < grain_) return;
    if (after != starts_.end() && after->pos - start.pos < grain_) return;
    starts_.insert(after, start);
    if (static_cast<int>(starts_.size()) <= start_count_) return;
    // Thinned: every other start goes, the first stays.
    std::size_t kept = 0;
    // With 1025 starts 513 stay. Neighbours were at least one grain apart, so those kept are at
    // least two apart and fit the doubled grain.
    for (std::size_t i = 0; i < starts_.size(); i += 2) starts_[kept++] = starts_[i];
    starts_.resize(kept);
    grain_ *= 2;
}

// Reads forward from s to the start of line target (true), remembering the
// starts it passes; false at the end of the file (the total is then known),
// on a failed read, or when stopped.
bool TextFile::skip_to(ScanState& s, std::int64_t target)
{
    LineCounter counter;
    counter.stop_at = target;
    counter.note_from = s.pos + grain_;
    counter.context = this;
    counter.note = noted;
    if (s.col == 0 && s.line >= target) return s.line == target;
    if (scan_.empty()) scan_.assign(scan_buffer_size, 0);
    for (;;) {
        // A stopped skip keeps the starts noted so far, so the next attempt begins further on.
        if (interrupted_ && interrupted_()) return false;
        const long n = read_at(fd_, scan_.data(), scan_.size(), s.pos);
        if (n < 0) return false;
        if (n == 0) {
            total_ = lines_at_end(s);
            return false;
        }
        if (count_lines(s, scan_.data(), static_cast<std::size_t>(n), counter)) return true;
    }
}

// The argument may be page_.next itself, so it is copied into s before page_.next is overwritten.
// It must be the start of a line.
void TextFile::fill_page(const ScanState& from)
{
    page_.first = from.line;
    page_.start = from;
    page_.at_end = false;
    PageSink sink{page_.text};
    ScanState s = from;
    while (sink.count < page_line_count) {
        const long n = read_at(fd_, block_.data(), block_.size(), s.pos);
        if (n <= 0) {
            // The end of the file cuts the last line where it is; a read
            // that fails ends the lines here, saying nothing of the length.
            if (n == 0 && s.col > 0) {
                page_.text[sink.count][s.col] = '\0';
                ++sink.count;
                ++s.line;
                s.col = 0;
            }
            // The column is 0 by now, so s.line is the full count.
            if (n == 0) total_ = s.line;
            page_.at_end = true;
            break;
        }
        for (long i = 0; i < n; ++i)
            if (!scan_byte(s, block_[static_cast<std::size_t>(i)], sink)) break;
    }
    page_.count = sink.count;
    page_.next = s;
    if (!page_.at_end) note_start(s);
}

const char* TextFile::line(std::int64_t n, char* out)
{
    if (fd_ < 0 || n < 0 || (total_ >= 0 && n >= total_)) return nullptr;
    if (!in_page(n)) {
        if (page_.count > 0 && n == page_.first + page_.count && !page_.at_end) {
            fill_page(page_.next);
        } else {
            const bool back = page_.count > 0 && n < page_.first;
            const std::int64_t first =
                back ? std::max<std::int64_t>(0, n - (page_line_count - page_back_margin)) : n;
            ScanState s = nearest_start(first);
            if (!skip_to(s, first)) return nullptr;
            fill_page(s);
        }
        if (!in_page(n)) return nullptr;
    }
    out[0] = ' ';
    std::memcpy(out + 1, page_.text[n - page_.first], text_line_width + 1);
    return out;
}

std::int64_t TextFile::count(std::int64_t* reached)
{
    if (fd_ >= 0 && total_ < 0) {
        ScanState s = starts_.back();
        if (page_.count > 0 && page_.next.line > s.line) s = page_.next;
        // The target is never reached, so skip_to returns false either way; total_ tells the end
        // of the file from a stop or a failed read.
        if (!skip_to(s, INT64_MAX) && total_ < 0) {
            if (reached) *reached = s.line;
            return -1;
        }
    }
    if (reached) *reached = total_ < 0 ? 0 : total_;
    return total_;
}
