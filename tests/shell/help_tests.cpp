// Context help on a small help file: paging, Home, the function-key pages,
// the end of the file, the missing file, memory exhaustion, monochrome
// screens; and the yes/no question of the status line.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/keyboard/key_source.h"
#include "platform/keyboard/keys.h"
#include "platform/video/screen.h"
#include "platform/wfc/wfc.h"
#include "shell/help.h"
#include "shell/help_file.h"
#include "shell/kit_memory.h"
#include "shell/messages.h"
#include "shell/yes_no.h"

namespace {

// A keyboard that notes what the screen shows each time a key is taken.
struct ScriptedKeys {
    std::deque<int> keys;
    std::vector<std::string> seen;  // the top left cell's text at each key
} script;

// Returns 0 when no key is left and leaves the key in the queue; only scripted_take removes it.
int scripted_peek() { return script.keys.empty() ? 0 : script.keys.front(); }
int scripted_take()
{
    char shown[3] = {static_cast<char>(screen_cell(0, 0).ch), static_cast<char>(screen_cell(0, 1).ch), '\0'};
    // Noted before the queue is checked, so the screen at the final Esc is recorded too. The help
    // pages carry their number in these two cells, which makes the list the sequence of pages
    // shown.
    script.seen.emplace_back(shown);
    // An empty script answers Esc, so a loop that asks for more keys than expected ends instead of
    // hanging.
    if (script.keys.empty())
        return K_ESC;
    const int k = script.keys.front();
    script.keys.pop_front();
    return k;
}
// Answers at once instead of waiting, and the clock stands still, so the tests do not depend on
// real time.
bool scripted_wait(long) { return !script.keys.empty(); }
long scripted_clock() { return 0; }
const KeySource scripted_source = {scripted_peek, scripted_take, scripted_wait, scripted_clock};

// Page n shows its number in its first two cells, on attribute 0x1F (0x17 elsewhere).
std::vector<std::uint8_t> help_pages(int count)
{
    std::vector<std::uint8_t> file(static_cast<std::size_t>(count) * help_page_size);
    for (int n = 0; n < count; ++n) {
        std::uint8_t* page = file.data() + static_cast<std::size_t>(n) * help_page_size;
        // A page alternates character and attribute bytes, so the number's two digits go into
        // bytes 0 and 2.
        for (int i = 0; i < help_page_size; i += 2) {
            page[i] = ' ';
            page[i + 1] = 0x17;
        }
        char digits[4];
        std::snprintf(digits, sizeof digits, "%02d", n % 100);
        page[0] = static_cast<std::uint8_t>(digits[0]);
        page[2] = static_cast<std::uint8_t>(digits[1]);
        page[1] = page[3] = 0x1F;
        // Done last, because the file holds pages in scrambled form and the code under test has to
        // undo it.
        scramble_page(page);
    }
    return file;
}

class Help : public ::testing::Test {
protected:
    void SetUp() override
    {
        script = ScriptedKeys{};
        use_key_source(scripted_source);
        set_video_mode(3);
        init_wfc();
        clear_message();
        // Fills the screen with dots, so a test can tell whether the screen beneath the help was
        // restored.
        for (int r = 0; r < 25; ++r)
            for (int c = 0; c < 80; ++c)
                screen_put(r, c, '.', 0x07);
    }
    void TearDown() override
    {
        clear_message();
        help_close();
        if (!path_.empty())
            ::unlink(path_.c_str());
        // The key source is shared by the whole program, so the terminal is put back for tests
        // outside this fixture.
        use_key_source(terminal_key_source());
    }

    void open_file(int pages, int extra_bytes = 0)
    {
        // The process number in the name keeps test programs running side by side from writing the
        // same file.
        path_ = ::testing::TempDir() + "ovx_help_" + std::to_string(::getpid()) + ".hlp";
        std::vector<std::uint8_t> bytes = help_pages(pages);
        // Zero bytes after the last page make an incomplete page, unless there are enough of them
        // to fill it.
        bytes.resize(bytes.size() + static_cast<std::size_t>(extra_bytes), 0);
        FILE* f = std::fopen(path_.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        ASSERT_EQ(help_open(path_.c_str()), 0);
    }

    std::string message_row() const
    {
        std::string s;
        for (int c = 0; c < 80; ++c)
            s.push_back(static_cast<char>(screen_cell(24, c).ch));
        return s;
    }

    std::string path_;
};

TEST_F(Help, PagesHomeAndFunctionKeys)
{
    open_file(12, 1000);  // pages 0 to 11 and part of page 12
    script.keys = {K_PGDN, K_PGDN, K_PGUP, K_PGUP, K_PGUP, K_F1, K_HOME, K_F5, K_PGDN, K_F10, 'x', K_F2, K_ESC};
    // The bell count keeps running through the program, so the test compares the difference.
    const long bells = screen_bell_count();
    show_help(3);
    // From 03 the keys lead down to 05 and back up to 02. F1 then shows 04, Home returns to 02 and
    // F5 goes to 11. The next three keys ring the bell and leave 11 on the screen, and F2 moves on
    // to 05 before Esc.
    const std::vector<std::string> expected = {"03", "04", "05", "04", "03", "02", "04", "02",
                                               "11", "11", "11", "11", "05"};
    EXPECT_EQ(script.seen, expected);
    EXPECT_EQ(screen_bell_count() - bells, 3);  // PgDn into the short page 12, F10 (page 101), "x"
    EXPECT_EQ(screen_cell(0, 0).ch, '.');     // the screen beneath is back
    EXPECT_EQ(screen_cell(24, 79).ch, '.');
    EXPECT_FALSE(message_shown());
}

TEST_F(Help, PgUpOnTheGeneralHelpStaysAndLowContextsStartThere)
{
    open_file(5);
    script.keys = {K_PGUP, K_ESC};
    show_help(0);
    // Context 0 shows page 0 itself. PgUp from there goes to page 2, the page Home leads to, and
    // not below the start of the file.
    EXPECT_EQ(script.seen, (std::vector<std::string>{"00", "02"}));
}

TEST_F(Help, NoHelpFileOrAContextPastTheEndShows928)
{
    const int contexts[] = {2, 27};
    for (int context : contexts) {
        // The first round runs with no file open; the second opens 20 pages, so that context 27
        // lies past the end.
        if (context == 27)
            open_file(20);
        // Removes the message of the previous round, which would otherwise satisfy the checks of
        // this one.
        clear_message();
        show_help(context);
        EXPECT_TRUE(script.seen.empty());
        EXPECT_TRUE(message_shown()) << context;
        EXPECT_NE(message_row().find("928: No help available!"), std::string::npos) << message_row();
        EXPECT_EQ(screen_cell(0, 0).ch, '.');
    }
}

TEST_F(Help, WithoutNearHeapShows927)
{
    open_file(5);
    std::vector<void*> taken;
    // Takes blocks until near_alloc returns null, so less than one more block of 512 bytes can be
    // had when the help asks for memory.
    while (void* block = near_alloc(512))
        taken.push_back(block);
    show_help(2);
    // Given back before the checks, so the tests that follow find the near heap available again.
    for (void* block : taken)
        near_free(block);
    EXPECT_TRUE(script.seen.empty());
    EXPECT_NE(message_row().find("927: Insufficient memory; No help available!"), std::string::npos);
}

TEST_F(Help, MonochromeScreensGetPlainAttributesAndTheSameLetters)
{
    std::uint8_t page[help_page_size];
    const std::uint8_t attrs[] = {0x17, 0x1E, 0x1F, 0x71, 0x7E, 0x4F};
    // The expected value for each entry above: 0x17 becomes 0x07, 0x1E and 0x1F become 0x0F, and
    // 0x71 and 0x7E become 0x70. 0x4F stays as it is, since not every attribute is changed.
    const std::uint8_t mono[] = {0x07, 0x0F, 0x0F, 0x70, 0x70, 0x4F};
    for (int mode : {3, 7}) {
        set_video_mode(mode);
        for (int i = 0; i < help_page_size; i += 2) {
            page[i] = static_cast<std::uint8_t>(0x17 + i % 7);  // letters that look like attributes
            page[i + 1] = attrs[(i / 2) % 6];
        }
        scramble_page(page);
        unscramble_page(page);
        for (int i = 0; i < help_page_size; i += 2) {
            // A character byte of 0x17 must come back unchanged even in mode 7, where the same
            // value as an attribute turns into 0x07. This fails if the conversion touches both
            // bytes of a cell.
            ASSERT_EQ(page[i], 0x17 + i % 7);
            ASSERT_EQ(page[i + 1], mode == 3 ? attrs[(i / 2) % 6] : mono[(i / 2) % 6]) << i;
        }
    }
}

TEST_F(Help, BackgroundNeedsAWholePageOne)
{
    std::uint8_t page[help_page_size];
    // The 3999 bytes after page 0 do not fill page 1, so there is no background to read.
    open_file(1, 3999);
    EXPECT_EQ(help_background(page), 1);
    open_file(2);
    EXPECT_EQ(help_background(page), 0);
    // The digits 01 show that the background is the second page of the file, counted from 0.
    EXPECT_EQ(page[0], '0');
    EXPECT_EQ(page[2], '1');
    help_close();
    EXPECT_EQ(help_background(page), 1);
}

TEST_F(Help, TheHelpFileIsFoundBesideTheProgram)
{
    char exe[4096];
    // readlink writes no closing null, so one byte of the buffer is kept free for it.
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    ASSERT_GT(n, 0);
    exe[n] = '\0';
    const std::string beside = std::string(exe).substr(0, std::string(exe).rfind('/')) + "/" + help_file_name;
    // Stops if the file exists, because the test would otherwise empty it and then delete it.
    ASSERT_NE(::access(beside.c_str(), F_OK), 0) << "a help file is already there";
    FILE* f = std::fopen(beside.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // The file stays empty: the search has to find its path and does not depend on its contents.
    std::fclose(f);
    char found[4096];
    EXPECT_EQ(find_help_beside_program(found, sizeof found), 0);
    EXPECT_EQ(std::string(found), beside);
    ::unlink(beside.c_str());
}

// An installed program finds the help file in the data directory beside its
// own directory, whatever prefix it was installed under; one beside the
// program (the build tree) comes first.
TEST_F(Help, TheHelpFileOfAnInstalledProgram)
{
    // A writable array, because mkdtemp replaces the X characters in place with the name it chose.
    char templ[] = "/tmp/ovx-prefix-XXXXXX";
    ASSERT_NE(::mkdtemp(templ), nullptr);
    const std::string prefix = templ;
    const std::string bin = prefix + "/bin", share = prefix + "/share/ovx";
    const std::string beside = bin + "/" + help_file_name, installed = share + "/" + help_file_name;
    std::filesystem::create_directories(bin);
    std::filesystem::create_directories(share);
    const struct {
        bool beside, installed;
        std::string found;  // empty: none
    } cases[] = {
        {false, true, installed},
        {true, true, beside},
        {true, false, beside},
        {false, false, ""},
    };
    char configured[4096];
    // With no program directory given, a hit must come from a place this test does not control.
    // The case with neither file can then not expect -1, so it is checked only when there is no
    // such hit.
    const bool configured_exists = find_help_near(nullptr, configured, sizeof configured) == 0;
    for (const auto& c : cases) {
        for (const auto& [wanted, path] : {std::pair{c.beside, beside}, std::pair{c.installed, installed}}) {
            // Both files are removed and made anew for each case, so one left by the previous case
            // cannot be found by mistake.
            std::filesystem::remove(path);
            if (wanted) std::ofstream(path) << "pages";
        }
        char found[4096];
        const int r = find_help_near(bin.c_str(), found, sizeof found);
        if (c.found.empty()) {
            if (!configured_exists) {
                EXPECT_EQ(r, -1);
            }
            continue;
        }
        EXPECT_EQ(r, 0) << c.found;
        // The found path may be spelled in another way than the expected one, so both are brought
        // to one form before comparing.
        EXPECT_EQ(std::filesystem::weakly_canonical(found), std::filesystem::weakly_canonical(c.found));
    }
    // A host path that does not fit the buffer is not taken cut short.
    char small[8];
    EXPECT_EQ(find_help_near(bin.c_str(), small, sizeof small), configured_exists ? 0 : -1);
    std::filesystem::remove_all(prefix);
}

TEST_F(Help, YesNoQuestionTakesOnlyYAsYes)
{
    Window status;
    ASSERT_EQ(defs_wn(&status, 23, 0, 1, 80, BDR_NONE), 1);
    status.margin_left = 3;
    status.margin_right = 0;
    ASSERT_EQ(set_wn(&status), 1);
    const struct {
        int key;
        int yes;
    } cases[] = {{'y', 1}, {'Y', 1}, {'n', 0}, {K_ENTER, 0}, {K_ESC, 0}, {'j', 0}};
    for (const auto& c : cases) {
        // Clears the question of the previous round, so that each one starts at the left margin
        // again.
        cl_wn(&status);
        script.keys = {c.key};
        EXPECT_EQ(ask_yes_no(&status, " Delete 3 files"), c.yes) << c.key;
        std::string row;
        for (int col = 0; col < 40; ++col)
            row.push_back(static_cast<char>(screen_cell(23, col).ch));
        // Three margin columns and the question's own leading blank make the four blanks in front.
        // The blanks after "] " show that the typed key is not written to the row.
        EXPECT_EQ(row.substr(0, 29), "    Delete 3 files? [y/n]    ");
        int r = -1, col = -1;
        screen_cursor(&r, &col);
        EXPECT_EQ(r, 23);
        // The question fills columns 3 to 17, "? [y/" 18 to 22, the "n" is in 23 and "] " in 24
        // and 25.
        EXPECT_EQ(col, 26);  // after "] "
        EXPECT_TRUE(screen_cursor_shown());
        EXPECT_NE(screen_cell(23, 23).attr, screen_cell(23, 22).attr);  // the "n" stands out
    }
    cl_wn(&status);
    script.keys = {'y'};
    EXPECT_EQ(ask_yes_no(&status, "Forget tape", '!'), 1);
    // The third argument replaces the question mark; it follows the 11 characters of the text,
    // which start at column 3.
    EXPECT_EQ(screen_cell(23, 3 + 11).ch, '!');
    unset_wn(&status);
}

}  // namespace
