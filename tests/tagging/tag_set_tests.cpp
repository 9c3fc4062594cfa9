// The tag set inside the started program (headless) on the tagging
// fixture, grown by three things a scenario cannot show well: a directory
// of 2,500 files each on disk and in the Archive History, a file with 105
// versions, and a second drive. The tests share the one program and leave
// the tag set empty behind them.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "browser/browser.h"
#include "catalog/catalog.h"
#include "platform/keyboard/keys.h"
#include "platform/netware/file_ops.h"
#include "platform/wfc/wfc.h"
#include "program/program.h"
#include "reports/history.h"
#include "shell/edit_record.h"
#include "shell/line_editor.h"
#include "shell/messages.h"
#include "shell/program_state.h"
#include "shell/screen_layout.h"
#include "tagging/tag_lists.h"
#include "tagging/tag_set.h"
#include "tagging/tagging.h"
#include "common/started_program.h"

namespace fs = std::filesystem;

namespace {

// Runs tagging commands in a live program and compares the totals, the tag entries and the files
// left on the host. started() writes the enlarged fixture, starts the program once and sends its
// messages to capture, which collects their numbers in shown; SetUp goes back to C:\WORK and
// empties shown, so a test sees just the messages it caused. Commands that read a prompt need
// type_into_prompt first, and commands that ask a question need the answering key pushed back
// before the call.
std::vector<int> shown;
// Keeps the number alone, so a test can compare which messages came and in what order without
// depending on their wording.
void capture(int, int number, const char*) { shown.push_back(number); }

// The process id keeps test runs that overlap out of each other's directories.
const fs::path work = fs::temp_directory_path() / ("ovx-tag-set-" + std::to_string(getpid()));
constexpr int wide_files = 2500;
constexpr int versions = 105;

// Builds the fixture from the scenario's own text. The copies of WIDE and HIST are appended before
// the drive D and drive F statements, because a statement belongs to the drive named last before
// it.
std::string fixture_text(const char* source)
{
    std::ifstream in(std::string(source) + "/tests/scenarios/tagging/tagging.fixture");
    std::stringstream text;
    text << in.rdbuf();
    std::string fixture = text.str();
    // Disk statements go before "history", catalog statements after it.
    std::string disk = "dir WIDE\ndir HIST\nfile HIST/H.DAT size=7 date=1995-06-01 time=10:00\n";
    std::string history;
    char line[128];
    for (int i = 0; i < wide_files; ++i) {
        std::snprintf(line, sizeof line, "file WIDE/W%04d.DAT size=%d date=1995-01-02 time=10:00\n", i, i + 1);
        disk += line;
        std::snprintf(line, sizeof line, "copy \\WIDE\\W%04d.DAT checkpoint set=1\n", i);
        history += line;
    }
    for (int i = 0; i < versions; ++i) {
        // One copy an hour, so no two share a modified time: copy 0 is 1 January 00:00 and copy
        // 104 is 5 January 08:00 (104 / 24 = 4 days, 8 hours left). Days wrap after 28, which
        // every month has.
        std::snprintf(line, sizeof line, "copy \\HIST\\H.DAT checkpoint set=1 modified=1995-%02d-%02dT%02d:00 size=%d\n",
                      1 + i / 24 / 28, 1 + (i / 24) % 28, i % 24, i);
        history += line;
    }
    // Finds the first line that is exactly "history"; the fixture must have one. Inserting at + 1
    // leaves the newline before it in place, so the added statements start on a line of their own.
    const std::size_t at = fixture.find("\nhistory\n");
    fixture.insert(at + 1, disk);
    fixture += history;
    fixture += "\ndrive D\nlabel OTHER\ndir DATA\nhistory\n";
    fixture += "\ndrive F\nlabel SYSVOL\nserver SERVER1\nvolume SYS\ndir USERS\n"
               "file USERS/N1.TXT size=11 date=1995-02-03 time=10:00\n"
               "file USERS/N2.TXT size=22 date=1995-02-04 time=10:00\nhistory\n";
    return fixture;
}

// The static result is worked out on the first call and kept, so a start that failed is not tried
// again and each test then stops in SetUp. Without OVX_SOURCE there is no fixture to read and the
// start counts as failed.
bool started()
{
    static const bool ok = [] {
        const char* source = std::getenv("OVX_SOURCE");
        if (!source) return false;
        fs::remove_all(work);
        fs::create_directories(work);
        std::ofstream(work / "tagging.fixture") << fixture_text(source);
        setenv("OVX_PRN", (work / "prn.txt").c_str(), 1);
        if (!start_program_on(work, (work / "tagging.fixture").string())) return false;
        // Installed after the start, so messages given while the program starts are not collected
        // in shown.
        install_message_handler(capture);
        return true;
    }();
    return ok;
}

class TagSet : public ::testing::Test {
protected:
    // A fatal failure here, also one inside go, keeps the test body from running. The numbers are
    // cleared last so that a message caused by the move to C:\WORK is not taken for one of the
    // test's.
    void SetUp() override
    {
        ASSERT_TRUE(started());
        go("C:\\WORK");
        shown.clear();
    }
    void TearDown() override
    {
        clear_tags();
        clear_message();
    }
    // The file list is read again after the move because the row lookups work on it. A failed
    // ASSERT leaves only this function: a test that calls go itself runs on.
    static void go(const char* dir)
    {
        ASSERT_EQ(change_dir(dir), 0) << dir;
        list_files();
    }
    static int row_of(const char* name) { return find_row_index(name); }
    // The file list's cursor on the row of name.
    static void cursor_on(const char* name)
    {
        // The keys must reach the file list, not the tree, and Home gives a known start because
        // the loop moves down only. The name has to be in the list.
        set_tree_focus(0);
        file_key(K_HOME);
        while (cursor_row() < row_of(name)) file_key(K_DOWN);
    }
    static fs::path host(const char* relative) { return work / "ws" / "c" / relative; }
};

std::vector<std::string> lines_of(const fs::path& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Takes the place of typing at the prompt. It is needed before each command, since a finished
// command leaves no active editor.
void type_into_prompt(const char* text)
{
    EditRecord* r = status_editor();
    set_active_editor(r);
    line_set(r, text);
}

// Counts by following the chain, so the result can be held against tag_totals(), which is kept
// separately.
int entries_of(int line)
{
    int n = 0;
    for (TagEntry* e = first_tag(line); e; e = e->next) ++n;
    return n;
}

TEST_F(TagSet, EveryNameOnDiskIsPlacedHoweverManyThereAre)
{
    go("C:\\WIDE");
    const int line = current_tag_line();
    ASSERT_GE(line, 0);
    // False here because there were names to tag; the same call further down returns true, with
    // all of them tagged already.
    EXPECT_FALSE(tag_directory(line));
    // Each file once, from the disk: none again from its copy as deleted.
    EXPECT_EQ(tag_totals().count, wide_files);
    EXPECT_EQ(tag_totals().deleted_count, 0);
    // The sizes run from 1 to 2500, so the sum is 2500 * 2501 / 2 = 3126250. A file missed or
    // taken twice would change it.
    EXPECT_EQ(tag_totals().bytes, std::int64_t{wide_files} * (wide_files + 1) / 2);
    EXPECT_EQ(entries_of(line), wide_files);
    EXPECT_TRUE(tag_directory(line));
    untag_directory(line);
    EXPECT_EQ(tag_totals().count, 0);
    EXPECT_EQ(first_tag(line), nullptr);
}

TEST_F(TagSet, EachRemovalTakesOffWhatTheEntryAdded)
{
    const int line = current_tag_line();
    tag_directory(line);
    const TagTotals all = tag_totals();
    // The migrated and the deleted file are among these ten: the sub-totals are parts of the full
    // totals, not additions to them.
    EXPECT_EQ(all.count, 10);
    EXPECT_EQ(all.bytes, 7227);
    EXPECT_EQ(all.migrated_count, 1);
    EXPECT_EQ(all.migrated_bytes, 4096);
    EXPECT_EQ(all.deleted_count, 1);
    EXPECT_EQ(all.deleted_bytes, 77);

    // M.BAK is the one migrated file, so its sub-total must fall to zero and the bytes to 7227 -
    // 4096 = 3131.
    untag_row(line, row_of("M.BAK"));
    EXPECT_EQ(tag_totals().migrated_count, 0);
    EXPECT_EQ(tag_totals().migrated_bytes, 0);
    EXPECT_EQ(tag_totals().bytes, 7227 - 4096);

    // An entry action that is done and untags: the sub-totals go too.
    set_walk_allowance(true, true);
    // A result of 1 means done, and the walk then removes the tag. Deleted tags must be allowed
    // here, or GONE.TXT would be passed over and stay in the totals.
    EXPECT_EQ(tag_walk([](const char*, const char*, std::int32_t) { return 1; }, ""), 0);
    const TagTotals none = tag_totals();
    EXPECT_EQ(none.count, 0);
    EXPECT_EQ(none.bytes, 0);
    EXPECT_EQ(none.deleted_count, 0);
    EXPECT_EQ(none.deleted_bytes, 0);
    EXPECT_EQ(first_tag(line), nullptr);
}

// At file scope because the walk's action is a lambda without captures, which cannot reach the
// test's local variables.
std::vector<std::string> visited;

TEST_F(TagSet, TheWalkSkipsMigratedAndDeletedTagsUnlessAllowed)
{
    const int line = current_tag_line();
    tag_directory(line);
    visited.clear();
    set_walk_allowance(false, false);
    tag_walk(
        [](const char* path, const char* destination, std::int32_t) {
            visited.push_back(std::string(path) + " " + destination);
            return 1;
        },
        "c:\\dest");
    // Ten tags less M.BAK and GONE.TXT. The action also gets the destination in upper case, though
    // it was given as c:\dest.
    EXPECT_EQ(visited.size(), 8u);
    EXPECT_EQ(visited.front(), "\\WORK\\ZERO.TXT C:\\DEST");
    // What was skipped stays tagged, in its sub-totals.
    EXPECT_EQ(tag_totals().count, 2);
    EXPECT_EQ(tag_totals().migrated_count, 1);
    EXPECT_EQ(tag_totals().deleted_count, 1);
    EXPECT_NE(find_tag(line, "M.BAK"), nullptr);
    EXPECT_NE(find_tag(line, "GONE.TXT"), nullptr);
}

TEST_F(TagSet, TheResultsWindowShowsEachEntry)
{
    const int line = current_tag_line();
    tag_row(line, row_of("A.TXT"));
    tag_row(line, row_of("B.TXT"));
    tag_row(line, row_of("GONE.TXT"));
    // The action answers 1 for A.TXT and -1 for any other path, which gives the "ok" and "error"
    // rows. GONE.TXT is a deleted file and is skipped. The window lists the three in the reverse
    // of the order they were tagged in.
    run_on_tagged(
        "Test",
        [](const char* path, const char*, std::int32_t) { return std::strstr(path, "A.TXT") ? 1 : -1; }, "", false,
        false);
    Window* w = results_window();
    ASSERT_TRUE(w->shown);
    // The name, then from column 15 " ok", " error" or " skipped".
    const char* expected[] = {"\\WORK:", "GONE.TXT        skipped", "B.TXT           error", "A.TXT           ok"};
    for (int row = 0; row < 4; ++row) {
        char text[81];
        // Reading starts at the window's cursor, so it is set to the start of each row first. The
        // buffer holds 80 columns and the terminator.
        mv_csr(row, 0, w);
        v_mova(text, w, 0, 0);
        EXPECT_EQ(std::string(text).substr(0, std::strlen(expected[row])), expected[row]) << "row " << row;
    }
    // Only A.TXT lost its tag: an entry that failed or was skipped stays tagged.
    EXPECT_EQ(tag_totals().count, 2);
    // The windows outlast the run. They are taken down here because the next test uses the same
    // program and screen.
    unset_wn(results_window());
    unset_wn(results_label_window());
    unset_wn(results_header_window());
}

TEST_F(TagSet, ATagListReadBackGivesTheSameTagsAndTotals)
{
    const int line = current_tag_line();
    tag_directory(line);
    // TWO.DOC as its older version (two saves of 1 March, 9:00).
    untag_row(line, row_of("TWO.DOC"));
    cursor_on("TWO.DOC");
    show_history();
    history_key(K_DOWN);
    history_key(' ');
    close_history_window();
    ASSERT_NE(find_tag(line, "TWO.DOC"), nullptr);
    // For a version tag, value is the time of the saved version instead of a fixed code such as
    // tag_value_migrated. It is noted now to compare with what the list gives back.
    const std::int32_t version = find_tag(line, "TWO.DOC")->value;
    ASSERT_TRUE(is_version_tag(version));
    // Tags the directories below as well, which brings in the second deleted file. TWO.DOC is
    // already tagged and keeps its version.
    walk_subtree(line, tag_directory);
    const TagTotals before = tag_totals();
    EXPECT_EQ(before.deleted_count, 2);  // GONE.TXT and LOST.TXT; the version is none of them

    // With either allowance off, the migrated or the deleted tags would be missing from the list
    // and the totals could not match.
    set_walk_allowance(true, true);
    ASSERT_EQ(write_command_file("C:\\LIST.TAG", tag_list_writer), 0);
    clear_tags();
    read_tag_list_file("C:\\LIST.TAG");
    const TagTotals after = tag_totals();
    EXPECT_EQ(after.count, before.count);
    EXPECT_EQ(after.bytes, before.bytes);
    EXPECT_EQ(after.migrated_count, before.migrated_count);
    EXPECT_EQ(after.migrated_bytes, before.migrated_bytes);
    EXPECT_EQ(after.deleted_count, before.deleted_count);
    EXPECT_EQ(after.deleted_bytes, before.deleted_bytes);
    // The version to the minute, as the list keeps it.
    const TagEntry* two = find_tag(line, "TWO.DOC");
    ASSERT_NE(two, nullptr);
    // Dates in the list carry no seconds, so a version saved at 9:00:42 comes back as 9:00:00.
    EXPECT_EQ(two->value, version - version % 60);
    EXPECT_EQ(find_tag(line, "M.BAK")->value, tag_value_migrated);
    EXPECT_EQ(find_tag(line, "GONE.TXT")->value, tag_value_deleted);
    EXPECT_TRUE(shown.empty());

    // The same list again tags nothing more.
    read_tag_list_file("C:\\LIST.TAG");
    EXPECT_EQ(tag_totals().count, before.count);
    EXPECT_EQ(tag_totals().bytes, before.bytes);
}

TEST_F(TagSet, AListThatCannotBeWrittenWholeIsNotLeftHalfWritten)
{
    const int line = current_tag_line();
    tag_directory(line);
    std::ofstream(host("OLD.TAG")) << "\"\\WORK\",\"A.TXT\",\"\",\"100\",\">\",\" 3-01-95 10:00a\",\"\",\"\",\"\"\r\n";
    const auto old_size = fs::file_size(host("OLD.TAG"));

    struct rlimit saved {};
    getrlimit(RLIMIT_FSIZE, &saved);
    // Going over the file size limit raises SIGXFSZ, which would end the test program. Ignored, it
    // lets the write fail with an error instead.
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Ten list lines of more than 50 bytes each cannot fit into 200, so the write fails part way.
    // Only the soft limit is lowered, so it can be raised again.
    small.rlim_cur = 200;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    set_walk_allowance(true, true);
    const int written = write_command_file("C:\\OLD.TAG", tag_list_writer);
    // Put back before any check, since the limit holds for the whole process and would also stop
    // later writes by the program.
    setrlimit(RLIMIT_FSIZE, &saved);

    EXPECT_EQ(written, -1);
    EXPECT_EQ(shown, std::vector<int>{924});
    // The old list must survive the failure, no partial file named OLD.TAG.* may remain, and the
    // tags must still be there for another try.
    EXPECT_EQ(fs::file_size(host("OLD.TAG")), old_size);
    for (const auto& entry : fs::directory_iterator(host("")))
        EXPECT_EQ(entry.path().filename().string().find("OLD.TAG."), std::string::npos) << entry.path();
    EXPECT_EQ(tag_totals().count, 10);
    fs::remove(host("OLD.TAG"));
}

TEST_F(TagSet, WriteTagsNeverWritesOverACatalogFile)
{
    tag_directory(current_tag_line());
    // The lower-case path checks that the refusal does not depend on how the name is typed.
    for (const char* path : {"C:\\OVX\\AVFS.RVK", "c:\\ovx\\asdb.rvk", "C:\\OVX\\OVXLOCK"}) {
        const fs::path file = host("OVX") / fs::path(path).filename();
        const auto size = fs::exists(file) ? fs::file_size(file) : 0;
        // Emptied for each path, so that every one of them has to give its own message 924.
        shown.clear();
        clear_message();
        type_into_prompt(path);
        write_tag_list();
        EXPECT_EQ(shown, std::vector<int>{924}) << path;
        if (size != 0) {
            EXPECT_EQ(fs::file_size(file), size) << path;
        }
    }
    // A refused write closes the prompt too.
    EXPECT_EQ(active_editor(), nullptr);
}

TEST_F(TagSet, WriteTagsAsksBeforeReplacingAFileThatIsNoTagList)
{
    tag_directory(current_tag_line());
    std::ofstream(host("NOTES.TXT")) << "my notes\r\n";
    // The answer has to be waiting before the call, because write_tag_list asks and reads the key
    // before it returns.
    push_back_key('n');
    type_into_prompt("C:\\NOTES.TXT");
    write_tag_list();
    // getline splits at the line feed alone, so the carriage return stays at the end of the text.
    EXPECT_EQ(lines_of(host("NOTES.TXT")), std::vector<std::string>{"my notes\r"});
    push_back_key('y');
    type_into_prompt("C:\\NOTES.TXT");
    write_tag_list();
    EXPECT_EQ(lines_of(host("NOTES.TXT")).size(), 10u);
    // A tag list is replaced without a question.
    type_into_prompt("C:\\NOTES.TXT");
    // No key is pushed back this time: the file now holds a tag list of ten lines, one for each
    // tag, and is replaced unasked.
    write_tag_list();
    EXPECT_EQ(lines_of(host("NOTES.TXT")).size(), 10u);
    EXPECT_TRUE(shown.empty());
    fs::remove(host("NOTES.TXT"));
}

TEST_F(TagSet, AHistoryOfMoreThanAHundredGroupsEndsWithHowManyAreLeftOut)
{
    go("C:\\HIST");
    std::vector<std::string> lines;
    for (int n = 0; const char* line = history_line("H.DAT", n); ++n) lines.emplace_back(line);
    // The list stops at 100 lines. With 105 versions, 99 are shown and the last line stands for
    // the other 6.
    ASSERT_EQ(lines.size(), 100u);
    EXPECT_EQ(lines[0].substr(0, 16), "   ( 1)  -1 Ckpt");
    EXPECT_EQ(lines[98].substr(0, 16), "   ( 1) -99 Ckpt");
    EXPECT_EQ(lines[99], "      ... 6 more not shown");
    // In the window, Space on that last line tags nothing.
    cursor_on("H.DAT");
    show_history();
    // From the first line, 99 steps down reach the hundredth, which names no version.
    for (int i = 0; i < 99; ++i) history_key(K_DOWN);
    history_key(' ');
    EXPECT_EQ(tag_totals().count, 0);
    close_history_window();
}

TEST_F(TagSet, NamesAreFoundByTheirIndexInALongList)
{
    const int line = current_tag_line();
    char name[16];
    for (int i = 0; i < 100000; ++i) {
        std::snprintf(name, sizeof name, "N%06d.X", i);
        // The names need not exist on disk, as add_tag works on the set alone. It returns null for
        // a name already tagged and leaves the totals to count_tag. Each add must rule out a
        // duplicate, which by searching the chain would take about five billion comparisons for
        // 100,000 names.
        TagEntry* e = add_tag(line, name);
        ASSERT_NE(e, nullptr);
        count_tag(e, 1, TagShare::none);
    }
    EXPECT_EQ(add_tag(line, "N000042.X"), nullptr);
    EXPECT_EQ(tag_totals().count, 100000);
    // Removes the even numbers, so N000042.X must be gone and N000043.X still be found.
    for (int i = 0; i < 100000; i += 2) {
        std::snprintf(name, sizeof name, "N%06d.X", i);
        TagEntry* e = find_tag(line, name);
        ASSERT_NE(e, nullptr);
        remove_tag(line, e);
    }
    EXPECT_EQ(tag_totals().count, 50000);
    EXPECT_EQ(find_tag(line, "N000042.X"), nullptr);
    EXPECT_NE(find_tag(line, "N000043.X"), nullptr);
    // Newest first, the removed ones gone from the chain.
    EXPECT_STREQ(first_tag(line)->name, "N099999.X");
    EXPECT_STREQ(first_tag(line)->next->name, "N099997.X");
}

TEST_F(TagSet, ANewDriveThatFailsPartWayLeavesTheBrowsedDriveCurrent)
{
    char before[144];
    ASSERT_NE(current_dir(before, sizeof before), nullptr);
    // Drive D exists in the fixture but this directory does not, so the change fails after the
    // drive itself could be reached. Directory, archive drive and prompt must all be as before.
    type_into_prompt("D:\\NOWHERE");
    goto_path();
    EXPECT_EQ(shown, std::vector<int>{907});
    char after[144];
    ASSERT_NE(current_dir(after, sizeof after), nullptr);
    EXPECT_STREQ(after, before);
    EXPECT_EQ(archive_drive(), 'C');
    EXPECT_EQ(active_editor(), nullptr);
    // And one that succeeds remembers where it came from.
    type_into_prompt("D:\\DATA");
    goto_path();
    ASSERT_NE(current_dir(after, sizeof after), nullptr);
    EXPECT_STREQ(after, "D:\\DATA");
    EXPECT_EQ(archive_drive(), 'D');
    EXPECT_STREQ(previous_path(), before);
    // Returns the shared program to drive C for the tests that follow.
    type_into_prompt(before);
    goto_path();
    EXPECT_EQ(archive_drive(), 'C');
}

// The owner of the files on the emulated server volume: the user running
// the test, as the bindery names it.
std::string owner_name()
{
    const struct passwd* pw = getpwuid(getuid());
    std::string name = pw ? pw->pw_name : "";
    // toupper is undefined for negative values, which a plain char can hold, hence the cast to
    // unsigned char first.
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

std::vector<std::string> fields_of(const std::string& line)
{
    std::vector<std::string> fields;
    for (std::size_t at = 0; at < line.size();) {
        // Fields are taken from quote to quote, so a comma inside one does not split it and ""
        // gives an empty field. With no quote left, open + 1 wraps to 0, but the check that
        // follows ends the loop before either position is used.
        const std::size_t open = line.find('"', at), close = line.find('"', open + 1);
        if (open == std::string::npos || close == std::string::npos) break;
        fields.push_back(line.substr(open + 1, close - open - 1));
        at = close + 1;
    }
    return fields;
}

TEST_F(TagSet, OnANetWareDriveTheListAndThePrintoutNameTheOwner)
{
    type_into_prompt("F:\\USERS");
    goto_path();
    ASSERT_EQ(archive_drive(), 'F');
    const int line = current_tag_line();
    tag_directory(line);
    ASSERT_EQ(tag_totals().count, 2);
    set_walk_allowance(true, true);
    ASSERT_EQ(write_command_file("F:\\NW.TAG", tag_list_writer), 0);
    const std::vector<std::string> lines = lines_of(work / "ws" / "f" / "NW.TAG");
    ASSERT_EQ(lines.size(), 2u);
    // N2.TXT is on the first line because the list starts with the tag added last.
    const std::vector<std::string> n2 = fields_of(lines[0]);
    ASSERT_EQ(n2.size(), 9u);
    EXPECT_EQ(n2[0], "\\USERS");
    EXPECT_EQ(n2[1], "N2.TXT");
    EXPECT_EQ(n2[2], owner_name());
    EXPECT_EQ(n2[3], "22");
    EXPECT_EQ(n2[4], ">");
    EXPECT_EQ(n2[5], " 2-04-95 10:00a");
    EXPECT_EQ(n2[6].size(), 8u);  // the last access date

    // An eligible tag applies only while the last access date is the one
    // the list holds.
    clear_tags();
    // Uses the access date listed for N2.TXT, which relies on both files having the same one. The
    // mark ~ makes this an eligible tag.
    std::string eligible = "\"\\USERS\",\"N1.TXT\",\"\",\"11\",\"~\",\" 2-03-95 10:00a\",\"" + n2[6] + "\",\"\",\"\"\r\n";
    std::ofstream(work / "ws" / "f" / "E.TAG") << eligible;
    read_tag_list_file("F:\\E.TAG");
    EXPECT_EQ(tag_totals().count, 1);
    clear_tags();
    // Opening the stream empties the file, so the list now holds just this line, with an access
    // date that cannot match.
    std::ofstream(work / "ws" / "f" / "E.TAG") << "\"\\USERS\",\"N1.TXT\",\"\",\"11\",\"~\",\" 2-03-95 10:00a\","
                                                "\" 1-01-80\",\"\",\"\"\r\n";
    read_tag_list_file("F:\\E.TAG");
    EXPECT_EQ(tag_totals().count, 0);

    tag_directory(line);
    // Removes earlier output, so that the line positions checked below count from the start of
    // this printout.
    fs::remove(work / "prn.txt");
    print_tags();
    const std::vector<std::string> printed = lines_of(work / "prn.txt");
    ASSERT_GE(printed.size(), 6u);
    // The owner block: name and full name, then the heading.
    EXPECT_EQ(printed[0].substr(0, 16 + owner_name().size()), std::string(16, ' ') + owner_name());
    EXPECT_EQ(printed[1], "");
    EXPECT_EQ(printed[2], "  File          Owner          Size     Last Modify     Access    Archive");
    EXPECT_EQ(printed[4], "\\USERS");
    EXPECT_EQ(printed[5].substr(0, 16 + owner_name().size()), "  N2.TXT        " + owner_name());
    EXPECT_TRUE(shown.empty());

    clear_tags();
    type_into_prompt("C:\\WORK");
    goto_path();
    EXPECT_EQ(archive_drive(), 'C');
}

}  // namespace
