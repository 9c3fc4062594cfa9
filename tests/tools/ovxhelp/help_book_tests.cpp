// Compiling a directory of page sources, and the program's own help pages.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "shell/help_file.h"
#include "help_book.h"

namespace fs = std::filesystem;

namespace {

class Book : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("ovxhelp_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "src");
    }
    void TearDown() override { fs::remove_all(dir_); }

    void source(const std::string& name, const std::string& text)
    {
        std::ofstream(dir_ / "src" / name, std::ios::binary) << text;
    }
    int compile(std::string* error) { return compile_book((dir_ / "src").string(), out(), error); }
    std::string out() const { return (dir_ / "OVX.HLP").string(); }

    // Unscrambled pages of the compiled file.
    std::vector<std::vector<std::uint8_t>> pages(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        std::vector<std::uint8_t> all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(all.size() % help_page_size, 0u);
        std::vector<std::vector<std::uint8_t>> result;
        for (std::size_t at = 0; at + help_page_size <= all.size(); at += help_page_size) {
            result.emplace_back(all.begin() + static_cast<long>(at), all.begin() + static_cast<long>(at + help_page_size));
            scramble_page(result.back().data());
        }
        return result;
    }

    fs::path dir_;
};

std::string row_text(const std::vector<std::uint8_t>& page, int row, int col, int n)
{
    std::string s;
    for (int c = col; c < col + n; ++c)
        s.push_back(static_cast<char>(page[(row * 80 + c) * 2]));
    return s;
}

TEST_F(Book, GapsTakeTheFillerAndPagesAreScrambled)
{
    source("001-one.txt", "one\n");
    source("003-three.txt", "three\n");
    source("filler.txt", "nothing here\n");
    source("notes.md", "not a page\n");
    std::string error;
    ASSERT_EQ(compile(&error), 0) << error;
    EXPECT_EQ(fs::file_size(out()), 4u * help_page_size);
    std::ifstream in(out(), std::ios::binary);
    EXPECT_EQ(in.get(), 'n' ^ help_scramble_byte);
    const auto p = pages(out());
    EXPECT_EQ(row_text(p[0], 0, 0, 12), "nothing here");
    EXPECT_EQ(row_text(p[1], 0, 0, 4), "one ");
    EXPECT_EQ(row_text(p[2], 0, 0, 12), "nothing here");
    EXPECT_EQ(row_text(p[3], 0, 0, 6), "three ");
}

TEST_F(Book, ErrorsNameTheSourceAndLeaveNoFile)
{
    std::string error;
    EXPECT_EQ(compile(&error), -1);
    EXPECT_NE(error.find("no page sources"), std::string::npos) << error;

    source("002-two.txt", "two\n");
    EXPECT_EQ(compile(&error), -1);
    EXPECT_NE(error.find("filler.txt: cannot read (page 0 has no source)"), std::string::npos) << error;

    source("filler.txt", "x\n");
    source("001-bad.txt", "ok\n{z|no such style}\n");
    EXPECT_EQ(compile(&error), -1);
    EXPECT_NE(error.find("001-bad.txt: line 2: unknown style \"z\""), std::string::npos) << error;

    source("001-bad.txt", "ok\n");
    source("002-again.txt", "two\n");
    EXPECT_EQ(compile(&error), -1);
    EXPECT_NE(error.find("two sources for page 2"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(out()));
}

// The pages of help/ in the source tree.
TEST_F(Book, TheProgramsPagesCoverEveryContext)
{
    const char* source_dir = std::getenv("OVX_SOURCE");
    ASSERT_NE(source_dir, nullptr);
    std::string error;
    ASSERT_EQ(compile_book(std::string(source_dir) + "/help", out(), &error), 0) << error;
    const auto p = pages(out());
    ASSERT_GE(p.size(), 102u);

    // Every context number and function-key page has a page of its own.
    const int contexts[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 101};
    const auto& filler = p[28];
    for (int n : contexts) {
        EXPECT_NE(p[n], filler) << "page " << n;
        EXPECT_NE(row_text(p[n], 0, 0, 80).find("The ORVANEX Help"), std::string::npos) << "page " << n;
        EXPECT_NE(row_text(p[n], 24, 0, 80).find("Esc"), std::string::npos) << "page " << n;
    }

    // Only the attributes that a monochrome screen can show.
    const std::set<int> shown = {0x17, 0x1E, 0x1F, 0x71, 0x7E};
    for (std::size_t n = 1; n < p.size(); ++n)
        for (int i = 1; i < help_page_size; i += 2)
            ASSERT_TRUE(shown.count(p[n][i])) << "page " << n << " cell " << i / 2;

    // Page 1: title, labels where the label windows begin, status text.
    const auto& bg = p[1];
    EXPECT_EQ(row_text(bg, 0, 5, 11), "The ORVANEX");
    EXPECT_EQ(row_text(bg, 2, 2, 27), "  Directory Tree for Drive ");
    EXPECT_EQ(row_text(bg, 2, 35, 11), " Files in: ");
    EXPECT_EQ(static_cast<int>(bg[(23 * 80 + 3) * 2]), 24);  // the status text's up arrow at column 3
    // Frames sit only where no window is drawn over them: rows 4 to 21 hold nothing.
    for (int r = 4; r <= 21; ++r)
        EXPECT_EQ(row_text(bg, r, 0, 80), std::string(80, ' ')) << "row " << r;
    // And nothing above or below them has a line that would run into those
    // windows: no box-drawing character with a vertical arm (codes 179 to 218
    // but the horizontal lines 196 and 205) on rows 0 to 22, only whole rules.
    for (int r = 0; r <= 22; ++r)
        for (int c = 0; c < 80; ++c) {
            const int ch = bg[(r * 80 + c) * 2];
            EXPECT_FALSE(ch >= 179 && ch <= 218 && ch != 196 && ch != 205) << "row " << r << " column " << c;
        }
    EXPECT_EQ(row_text(bg, 1, 0, 80), std::string(80, '\xC4'));
    EXPECT_EQ(row_text(bg, 22, 0, 35), std::string(34, '\xC4') + " ");
}

}  // namespace
