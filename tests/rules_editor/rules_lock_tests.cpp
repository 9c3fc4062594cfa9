// The rules editor's workstation lock inside the started program (headless)
// on the rules fixture: taken for an edit, kept while one of its prompts is
// open, released by every way out, refused with 714 while another program
// holds it; and the catalog after edits passes the checker.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "browser/browser.h"
#include "catalog/catalog.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/lock.h"
#include "platform/keyboard/key_script.h"
#include "platform/keyboard/keys.h"
#include "platform/netware/file_ops.h"
#include "program/main_loop.h"
#include "rules_editor/rules_editor.h"
#include "shell/edit_record.h"
#include "shell/line_editor.h"
#include "shell/messages.h"
#include "shell/program_state.h"
#include "common/started_program.h"

namespace fs = std::filesystem;

namespace {

std::vector<int> shown;
void capture(int, int number, const char*) { shown.push_back(number); }

const fs::path work = fs::temp_directory_path() / ("ovx-rules-lock-" + std::to_string(getpid()));

bool started()
{
    static const bool ok = [] {
        const char* source = std::getenv("OVX_SOURCE");
        if (!source) return false;
        fs::remove_all(work);
        fs::create_directories(work);
        if (!start_program_on(work, std::string(source) + "/tests/scenarios/rules/rules.fixture")) return false;
        install_message_handler(capture);
        return true;
    }();
    return ok;
}

// Whether another program could take the workstation lock now.
bool free_elsewhere()
{
    const pid_t child = fork();
    if (child == 0) {
        const int fd = dos_open(catalog_path("\\OVXLOCK"), O_RDWR);
        _exit(fd >= 0 && dos_lock(fd, 0, 1) == 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The keys the next reads of the program get (a menu, a prompt's first key).
void keys(const char* script)
{
    char error[80];
    ASSERT_EQ(key_script_load(script, error, sizeof error), 0) << error;
}

void type_into_prompt(const char* text) { line_set(status_editor(), text); }

class RulesLock : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(started());
        ASSERT_EQ(change_dir("C:\\WORK\\SUB"), 0);
        if (!rules_mode()) enter_rules_mode();
        list_files();
        set_tree_focus(0);
        file_key(K_HOME);
        file_key(K_DOWN);   // README
        shown.clear();
    }
    void TearDown() override
    {
        if (active_editor()) end_editor();
        clear_message();
    }
};

TEST_F(RulesLock, EveryWayOutOfAnEditThatStoresNothingReleasesTheLock)
{
    // The pop-up menu left with Esc.
    keys("<Esc>");
    EXPECT_EQ(rules_key(K_ENTER), 1);
    EXPECT_TRUE(free_elsewhere());

    // A period prompt: the lock stays while it is open, also over a text
    // that is no period; Esc ends it.
    keys("<Down><Down><Down><Down><Enter><End>");
    rules_key(K_ENTER);
    ASSERT_NE(active_editor(), nullptr);
    EXPECT_FALSE(free_elsewhere());
    type_into_prompt("x");
    EXPECT_EQ(rules_key(K_ENTER), 1);
    EXPECT_NE(active_editor(), nullptr);
    EXPECT_FALSE(free_elsewhere());
    EXPECT_EQ(rules_key(K_ESC), 1);
    EXPECT_EQ(active_editor(), nullptr);
    EXPECT_TRUE(free_elsewhere());

    // The starname prompt abandoned for another prompt: the next key's
    // turn of the loop lets the lock go.
    keys("<End>");
    rules_key(K_INS);
    EXPECT_FALSE(free_elsewhere());
    keys("<End>");
    open_starname_filter();
    release_abandoned_rules_lock();
    EXPECT_TRUE(free_elsewhere());
    end_editor();

    // The starname prompt open when rules mode is left.
    keys("<End>");
    rules_key(K_INS);
    EXPECT_FALSE(free_elsewhere());
    leave_rules_mode();
    EXPECT_EQ(active_editor(), nullptr);
    EXPECT_TRUE(free_elsewhere());
    enter_rules_mode();
    list_files();

    // Del on an inherited rule (902) keeps nothing either.
    rules_key(K_DEL);
    EXPECT_EQ(shown, std::vector<int>{902});
    EXPECT_TRUE(free_elsewhere());
}

TEST_F(RulesLock, EditsLeaveACatalogThatPassesTheChecker)
{
    // README's own rule (Always), a new default rule, then the own rule
    // deleted again and the default rule kept.
    keys("<Down><Down><Enter>");
    rules_key(K_ENTER);
    EXPECT_EQ(file_row(1)[row_rule_mark_col], 'F');
    keys("<End>");
    rules_key(K_INS);
    type_into_prompt("*.LOG");
    rules_key(K_ENTER);
    EXPECT_TRUE(free_elsewhere());
    ASSERT_EQ(default_rule_rows(), 2);
    file_key(K_HOME);
    file_key(K_DOWN);
    file_key(K_DOWN);   // README
    rules_key(K_DEL);
    EXPECT_EQ(file_row(2)[row_rule_mark_col], ' ');
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(free_elsewhere());

    const std::string ovx = (work / "ws" / "c" / "OVX").string();
    const std::string check = std::string(std::getenv("OVX_BUILD")) + "/ovxcat check " + ovx + "/AVFC.RVK " + ovx +
                              "/AVNX.RVK " + ovx + "/AVPA.RVK > " + (work / "check.txt").string() + " 2>&1";
    EXPECT_EQ(std::system(check.c_str()), 0) << check;
}

TEST_F(RulesLock, AnotherHoldersLockGives714AndChangesNothing)
{
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int fd = dos_open(catalog_path("\\OVXLOCK"), O_RDWR);
        const char ok = fd >= 0 && dos_lock(fd, 0, 1) == 0 ? 'y' : 'n';
        if (write(ready[1], &ok, 1) != 1) _exit(1);
        pause();
        _exit(0);
    }
    char ok = 0;
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 'y');
    const std::string before = file_row(1);
    EXPECT_EQ(rules_key(K_INS), 1);
    EXPECT_EQ(shown, std::vector<int>{714});
    EXPECT_EQ(active_editor(), nullptr);
    EXPECT_EQ(rules_key(K_DEL), 1);
    EXPECT_EQ(shown, (std::vector<int>{714, 714}));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    list_files();
    EXPECT_EQ(file_row(1), before);
}

}  // namespace
