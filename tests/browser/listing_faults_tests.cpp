// list_files on a drive that fails under it: the program is started headless
// on the browser's fixture, then the drive answers a directory search with
// an I/O error part way through.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "browser/browser.h"
#include "platform/dos/critical.h"
#include "program/program.h"
#include "shell/messages.h"
#include "common/started_program.h"

namespace fs = std::filesystem;

namespace {

struct Shown {
    int number;
    std::string line;
};
std::vector<Shown> shown;

void capture(int, int number, const char* line) { shown.push_back({number, line}); }

int answer_fail(const CriticalError&) { return CRIT_FAIL; }

const fs::path work = fs::temp_directory_path() / ("ovx-browser-faults-" + std::to_string(getpid()));

// The workstation stays for the whole run, since the program is started on it
// once; it goes when the last test has run, whichever that is.
class WorkRemover : public ::testing::Environment {
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(work, ec);
    }
};
::testing::Environment* const work_remover = ::testing::AddGlobalTestEnvironment(new WorkRemover);

// The drive stops answering at C.DOC, the third entry of \WORK.
int failing_stat(const char* path, struct stat* st)
{
    const std::size_t n = std::strlen(path);
    if (n >= 6 && std::strcmp(path + n - 6, "/C.DOC") == 0) {
        errno = EIO;
        return -1;
    }
    return lstat(path, st);
}

bool started()
{
    static const bool ok = [] {
        const char* source = std::getenv("OVX_SOURCE");
        if (!source) return false;
        fs::remove_all(work);
        fs::create_directories(work);
        if (!start_program_on(work, std::string(source) + "/tests/scenarios/browser/browser.fixture")) return false;
        install_message_handler(capture);
        set_critical_handler(answer_fail);
        return true;
    }();
    return ok;
}

std::vector<std::string> listed_names()
{
    std::vector<std::string> names;
    for (int i = 0; i < file_row_count(); ++i) {
        std::string name(file_row(i) + row_name_col, 12);
        names.push_back(name.substr(0, name.find_last_not_of(' ') + 1));
    }
    return names;
}

TEST(ListingFaults, DriveThatStopsAnsweringShowsWhatWasRead)
{
    ASSERT_TRUE(started());
    shown.clear();
    set_entry_stat_call(failing_stat);
    list_files();
    set_entry_stat_call(nullptr);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].number, 934);
    EXPECT_NE(shown[0].line.find("cannot access "), std::string::npos) << shown[0].line;
    EXPECT_NE(shown[0].line.find(" C:\\WORK"), std::string::npos) << shown[0].line;
    EXPECT_EQ(critical_error_flag(), 0);
    // The files read before the failure, then what the archive holds.
    const std::vector<std::string> expected = {"A       .TXT", "B       .TXT", "EQ      .TXT", "OLD     .TXT"};
    EXPECT_EQ(listed_names(), expected);

    // The drive answers again: the whole directory.
    shown.clear();
    list_files();
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(file_row_count(), 8);
}

}  // namespace
