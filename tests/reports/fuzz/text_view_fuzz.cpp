// Reads arbitrary bytes as a text file to view: the count a word at a time
// must agree with the rule byte by byte, and the view's lines, fetched from
// the end backwards through a small page starts table, must be the rule's
// lines, each within its 77 columns and without a terminator inside.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "reports/text_file.h"
#include "reports/text_lines.h"

namespace {

struct Lines {
    std::vector<std::string> text{std::string()};
    void put(char ch, int col)
    {
        std::string& l = text.back();
        if (static_cast<int>(l.size()) <= col) l.resize(static_cast<std::size_t>(col) + 1, ' ');
        l[static_cast<std::size_t>(col)] = ch;
    }
    bool line_done(const ScanState&, int length)
    {
        if (length > text_line_width) std::abort();
        text.back().resize(static_cast<std::size_t>(length));
        text.emplace_back();
        return true;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Lines rule;
    ScanState by_byte;
    for (std::size_t i = 0; i < size; ++i) scan_byte(by_byte, data[i], rule);
    if (by_byte.col == 0) rule.text.pop_back();
    const auto total = static_cast<std::int64_t>(rule.text.size());

    ScanState by_word;
    LineCounter counter;
    count_lines(by_word, data, size, counter);
    if (lines_at_end(by_word) != total || by_word.pos != by_byte.pos) std::abort();

    const int fd = memfd_create("view", 0);
    if (fd < 0) return 0;
    if (size > 0 && write(fd, data, size) != static_cast<ssize_t>(size)) std::abort();
    TextFile file(3, 64);
    if (!file.open_fd(fd)) std::abort();
    if (file.count(nullptr) != total) std::abort();
    char out[text_line_size];
    for (std::int64_t n = total - 1; n >= 0; n -= 1 + n / 7) {
        const char* line = file.line(n, out);
        if (!line || std::strlen(line) > static_cast<std::size_t>(text_line_width) + 1 ||
            rule.text[static_cast<std::size_t>(n)] != line + 1)
            std::abort();
    }
    if (file.line(total, out)) std::abort();
    return 0;
}
