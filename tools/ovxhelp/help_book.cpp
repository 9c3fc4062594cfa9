/*
 * Builds a help file from a directory of text sources and turns single pages of such a file back
 * into text. Compiling collects the numbered sources, runs each through compile_page(), scrambles
 * the result and appends it, so that a page's place in the file follows from its number alone.
 * Numbers without a source get the filler page, which keeps later pages at their offsets. Reading
 * back picks a page by the same arithmetic and applies scramble_page() again to undo it.
 */
#include "help_book.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "platform/video/cp437.h"
#include "shell/help_file.h"
#include "page_source.h"

namespace fs = std::filesystem;

namespace {

constexpr int highest_page = 999;

bool read_file(const fs::path& path, std::string* text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream all;
    all << in.rdbuf();
    *text = all.str();
    return true;
}

// The page number of a source named NNN-topic.txt, else -1.
int page_number_of(const std::string& name)
{
    // Nine characters are the least, as in "012-a.txt", which gives 12; the test also makes
    // name[3] valid. "filler.txt" has no dash there, so it is passed over like any unrelated file.
    if (name.size() < 9 || name.compare(name.size() - 4, 4, ".txt") != 0 || name[3] != '-')
        return -1;
    int n = 0;
    for (int i = 0; i < 3; ++i) {
        if (name[i] < '0' || name[i] > '9')
            return -1;
        n = n * 10 + (name[i] - '0');
    }
    return n;
}

}  // namespace

int compile_book(const std::string& dir, const std::string& out, std::string* error)
{
    // Ordered by page number, so the last key is the highest page. Sources 001 and 003 give four
    // pages, 0 to 3, with filler at 0 and 2.
    std::map<int, fs::path> sources;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        const int n = page_number_of(name);
        if (n < 0)
            continue;
        // Directory order is unspecified, so picking one of two sources could differ between
        // machines; the book is refused instead.
        if (sources.count(n)) {
            *error = "two sources for page " + std::to_string(n) + ": " + sources[n].filename().string() + " and " +
                     name;
            return -1;
        }
        sources[n] = entry.path();
    }
    // A directory that can't be opened yields an empty loop, and the reason is reported here,
    // ahead of the complaint about missing sources.
    if (ec) {
        *error = dir + ": " + ec.message();
        return -1;
    }
    if (sources.empty() || sources.rbegin()->first > highest_page) {
        *error = dir + ": no page sources NNN-topic.txt";
        return -1;
    }
    const int last = sources.rbegin()->first;
    std::vector<std::uint8_t> filler;
    std::vector<std::uint8_t> file;
    for (int n = 0; n <= last; ++n) {
        std::vector<std::uint8_t> page(help_page_size);
        const bool own = sources.count(n) != 0;
        // The filler is compiled at the first gap and its scrambled bytes are reused for later
        // ones. A book without gaps doesn't need filler.txt at all.
        if (!own && !filler.empty()) {
            file.insert(file.end(), filler.begin(), filler.end());
            continue;
        }
        const fs::path path = own ? sources[n] : fs::path(dir) / "filler.txt";
        std::string text;
        if (!read_file(path, &text)) {
            *error = path.string() + ": cannot read (page " + std::to_string(n) + " has no source)";
            return -1;
        }
        std::string what;
        if (compile_page(text, page.data(), &what) != 0) {
            *error = path.string() + ": " + what;
            return -1;
        }
        scramble_page(page.data());
        if (!own)
            filler = page;
        file.insert(file.end(), page.begin(), page.end());
    }
    // Written under a temporary name first, so an earlier help file stays in place until the
    // rename. The inner block closes the stream before that.
    const std::string temp = out + ".tmp";
    {
        std::ofstream o(temp, std::ios::binary | std::ios::trunc);
        o.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        if (!o) {
            *error = temp + ": cannot write";
            return -1;
        }
    }
    fs::rename(temp, out, ec);
    if (ec) {
        *error = out + ": " + ec.message();
        return -1;
    }
    return 0;
}

int page_as_text(const std::string& help_file, int page, std::string* text, std::string* error)
{
    std::string all;
    if (!read_file(help_file, &all)) {
        *error = help_file + ": cannot read";
        return -1;
    }
    // The whole page must lie within the file: with 4000-byte pages, page 2 needs at least 12000
    // bytes.
    if (page < 0 || (static_cast<std::size_t>(page) + 1) * help_page_size > all.size()) {
        *error = help_file + ": no page " + std::to_string(page);
        return -1;
    }
    std::vector<std::uint8_t> cells(all.begin() + page * help_page_size, all.begin() + (page + 1) * help_page_size);
    scramble_page(cells.data());
    text->clear();
    for (int r = 0; r < page_rows; ++r) {
        std::string row;
        for (int c = 0; c < page_cols; ++c) {
            // Each cell is a character byte followed by its attribute, hence the factor 2: row 1,
            // column 2 is at byte 164.
            char utf8[4];
            const int n = utf8_encode(cp437_to_unicode(cells[(r * page_cols + c) * 2]), utf8);
            row.append(utf8, static_cast<std::size_t>(n));
        }
        // Rows lose their trailing blanks but keep their line, so a blank row comes out as an
        // empty line.
        while (!row.empty() && row.back() == ' ')
            row.pop_back();
        *text += row + "\n";
    }
    return 0;
}
