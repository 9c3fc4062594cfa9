// The text file view: lines reached in any order give the byte rule's lines,
// with a page starts table thinned many times over; the seed's 1540-byte
// file; files that shrink or vanish while viewed; a stopped fetch; files
// that are no regular files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "reports/display_lines.h"
#include "reports/text_file.h"

namespace fs = std::filesystem;

namespace {

class TextFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("ovx-text-file-" + std::to_string(getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string write(const std::string& text, const std::string& name = "view.txt")
    {
        const fs::path p = dir_ / name;
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
    bool open(TextFile& f, const std::string& path) { return f.open_fd(::open(path.c_str(), O_RDONLY)); }

    // Line n as the view gives it, without the blank in front; "<none>" when
    // it gives none.
    static std::string at(TextFile& f, std::int64_t n)
    {
        char out[text_line_size];
        const char* line = f.line(n, out);
        if (!line) return "<none>";
        EXPECT_EQ(line[0], ' ');
        return line + 1;
    }

    fs::path dir_;
};

// Lines of random lengths, some long enough to wrap, some with tabs, some
// ended by CR LF, some empty.
std::string varied_text(std::mt19937& rng, int lines)
{
    std::string text;
    std::uniform_int_distribution<int> len(0, 120), kind(0, 9);
    for (int i = 0; i < lines; ++i) {
        const int k = kind(rng);
        if (k == 0) {
            text += "\n";
            continue;
        }
        const std::string letters(static_cast<std::size_t>(len(rng)), static_cast<char>('a' + i % 26));
        const std::size_t half = letters.size() / 2;
        text += std::to_string(i) + ":";
        if (k == 1) {
            text.append(letters, 0, half);
            text += '\t';
            text.append(letters, half, std::string::npos);
        } else {
            text += letters;
        }
        text += k == 2 ? "\r\n" : "\n";
    }
    return text;
}

TEST_F(TextFileTest, AnyOrderOfLinesGivesTheRulesLinesThroughManyThinnings)
{
    std::mt19937 rng(9);
    const std::string text = varied_text(rng, 40000);
    const std::vector<std::string> expected = display_lines(text);
    const auto total = static_cast<std::int64_t>(expected.size());

    // A small table and grain: the table fills and is thinned again and again.
    TextFile f(9, 512);
    ASSERT_TRUE(open(f, write(text)));
    std::uniform_int_distribution<std::int64_t> any(0, total - 1);
    std::int64_t n = 0;
    for (int step = 0; step < 3000; ++step) {
        switch (step % 5) {
        case 0: n = any(rng); break;                                   // a jump
        case 1: n = std::max<std::int64_t>(0, n - 15); break;          // PgUp
        case 2: n = std::min(total - 1, n + 15); break;                // PgDn
        case 3: n = std::max<std::int64_t>(0, n - 1); break;           // Up
        default: n = std::max<std::int64_t>(0, n - 200); break;        // back past a page
        }
        ASSERT_EQ(at(f, n), expected[static_cast<std::size_t>(n)]) << "line " << n << " at step " << step;
    }
    EXPECT_LE(f.start_count(), 9);
    EXPECT_GT(f.grain(), 512);  // it was thinned
    EXPECT_EQ(f.count(nullptr), total);
    EXPECT_EQ(at(f, total - 1), expected.back());
    EXPECT_EQ(at(f, total), "<none>");
}

TEST_F(TextFileTest, CountFromTheStartAndThenTheLastLines)
{
    std::mt19937 rng(3);
    const std::string text = varied_text(rng, 20000);
    const std::vector<std::string> expected = display_lines(text);
    const auto total = static_cast<std::int64_t>(expected.size());
    TextFile f(64, 4096);
    ASSERT_TRUE(open(f, write(text)));
    EXPECT_EQ(at(f, 0), expected[0]);
    EXPECT_EQ(f.total(), -1);
    EXPECT_EQ(f.count(nullptr), total);
    for (std::int64_t n = total - 1; n >= total - 400; --n)  // End, then Up after Up
        ASSERT_EQ(at(f, n), expected[static_cast<std::size_t>(n)]) << n;
}

TEST_F(TextFileTest, AFileOfExactlyOneBlock)
{
    std::string text;
    for (int i = 0; i < 20; ++i) text += x(75) + std::to_string(i % 10) + "\n";
    ASSERT_EQ(text.size(), static_cast<std::size_t>(text_block_size));
    TextFile f;
    ASSERT_TRUE(open(f, write(text)));
    EXPECT_EQ(at(f, 19), x(75) + "9");
    EXPECT_EQ(at(f, 20), "<none>");  // the second read found the end
    EXPECT_EQ(f.total(), 20);
}

TEST_F(TextFileTest, EmptyFilesAndBinaryFiles)
{
    TextFile f;
    ASSERT_TRUE(open(f, write("")));
    EXPECT_EQ(at(f, 0), "<none>");
    EXPECT_EQ(f.count(nullptr), 0);

    std::string binary;
    std::mt19937 rng(1);
    for (int i = 0; i < 100000; ++i) binary.push_back(static_cast<char>(rng()));
    const std::vector<std::string> expected = display_lines(binary);
    ASSERT_TRUE(open(f, write(binary, "binary.dat")));
    EXPECT_EQ(f.count(nullptr), static_cast<std::int64_t>(expected.size()));
    EXPECT_EQ(at(f, 1234), expected[1234]);
}

TEST_F(TextFileTest, FilesThatShrinkOrVanishWhileViewed)
{
    std::mt19937 rng(5);
    const std::string text = varied_text(rng, 30000);
    const std::vector<std::string> expected = display_lines(text);
    const std::string path = write(text);
    TextFile f(16, 4096);
    ASSERT_TRUE(open(f, path));
    ASSERT_EQ(at(f, 25000), expected[25000]);
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(text.size() / 10)), 0);
    // Lines past the new end are none; the count ends; earlier lines still come.
    EXPECT_EQ(at(f, 29000), "<none>");
    EXPECT_GE(f.count(nullptr), 0);
    EXPECT_EQ(at(f, 10), expected[10]);

    TextFile g;
    ASSERT_TRUE(open(g, path));
    fs::remove(path);
    EXPECT_EQ(at(g, 3), expected[3]);  // the open file is still read
    EXPECT_GE(g.count(nullptr), 1);
}

bool stop_always() { return true; }

TEST_F(TextFileTest, AStoppedFetchGivesNoLineAndLeavesTheLengthUnknown)
{
    std::mt19937 rng(7);
    const std::string text = varied_text(rng, 30000);
    TextFile f(64, 512);
    ASSERT_TRUE(open(f, write(text)));
    f.set_interrupt(stop_always);
    EXPECT_EQ(at(f, 20000), "<none>");
    std::int64_t reached = -1;
    EXPECT_EQ(f.count(&reached), -1);
    EXPECT_EQ(f.total(), -1);
    EXPECT_GE(reached, 0);
    f.set_interrupt(nullptr);
    EXPECT_EQ(at(f, 20000), display_lines(text)[20000]);
}

TEST_F(TextFileTest, OnlyRegularFilesOpen)
{
    TextFile f;
    EXPECT_FALSE(f.open_fd(::open(dir_.c_str(), O_RDONLY)));
    const std::string fifo = (dir_ / "pipe").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(f.open_fd(::open(fifo.c_str(), O_RDONLY | O_NONBLOCK)));
    EXPECT_FALSE(f.open_fd(-1));
    EXPECT_FALSE(f.is_open());
}

}  // namespace
