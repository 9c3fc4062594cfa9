/*
 * Gives each test a private temporary root whose subdirectories back the drives, with the index
 * engine started and messages captured. SetUp builds this state and TearDown undoes it; the
 * helpers add catalogs on top, make_workstation before make_histories. The root's path and owning
 * process are also kept outside the fixture, so that a process ending on a fatal message can still
 * delete its directory.
 */
#include "catalog_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "catalog/catalog.h"
#include "catalog/catalog_state.h"
#include "catalog/workstation.h"
#include "platform/dos/disk.h"
#include "platform/dos/drives.h"
#include "platform/isam/isam.h"
#include "shell/messages.h"

namespace {

std::vector<int> messages;

// The running test's directory and the process that made it. A death test's
// process makes its own and ends without TearDown, so it removes it here.
std::string test_root;
pid_t test_root_owner = 0;

void remove_test_root() {
    // A forked child inherits these variables but has another process number, so it leaves its
    // parent's directory alone.
    if (test_root_owner != getpid()) return;
    std::error_code ec;
    std::filesystem::remove_all(test_root, ec);
}

void record_message(int severity, int number, const char* line) {
    messages.push_back(number);
    if (severity == 4) {
        std::fprintf(stderr, "fatal %d: %s\n", number, line);
        std::fflush(stderr);
        // _exit skips the atexit handlers, so the directory has to go first.
        remove_test_root();
        _exit(3);
    }
}

}  // namespace

std::vector<int>& shown_messages() { return messages; }

void CatalogTest::SetUp() {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    char templ[] = "/tmp/ovxcat-test-XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    root = templ;
    // A static initializer runs once, so the handler is registered a single time however many
    // tests the process runs.
    static const bool removed_at_exit = std::atexit(remove_test_root) == 0;
    (void)removed_at_exit;
    test_root = root;
    test_root_owner = getpid();
    for (char c : {'c', 'd', 'f', 'g'}) std::filesystem::create_directories(root + "/" + c);
    // The layer keeps its state for the whole run (the drive record in memory
    // outlives close_catalogs): each test starts from that of a new run.
    catalog_state() = CatalogState();
    messages.clear();
    install_message_handler(record_message);
    forward_storage_messages();
    unsetenv("OVX_PATH");
    map_drives();
    ASSERT_EQ(isam_init(6, 32, 4), 0);
}

void CatalogTest::TearDown() {
    // Catalogs and lock file are closed while the engine still runs, and the host files go last.
    close_catalogs();
    close_lock_file();
    isam_stop();
    install_message_handler(nullptr);
    std::filesystem::remove_all(root);
}

std::string CatalogTest::host(char letter) const {
    return root + "/" + static_cast<char>(letter - 'A' + 'a');
}

void CatalogTest::map_drives(const std::string& c_options, const std::string& extra) {
    std::string text = "C=" + host('C') + c_options + ";D=" + host('D') + ";F=" + host('F') +
                       ",label=LABEL1,server=SERVER1,volume=SYS" + extra;
    std::string error;
    ASSERT_EQ(dos_set_drives(text.c_str(), &error), 0) << error;
}

void CatalogTest::make_workstation() {
    std::filesystem::create_directories(host('D') + "/OVX");
    ASSERT_EQ(create_workstation((host('D') + "/OVX").c_str(), default_config_record("ARCH1")), 0);
}

void CatalogTest::make_histories(const std::vector<char>& letters) {
    ASSERT_TRUE(set_catalog_dir("D:\\OVX"));
    open_workstation_catalog();
    for (char letter : letters) {
        // create_history takes no letter, so each drive is made current first.
        go_to(letter);
        ASSERT_EQ(create_history(), 0) << letter;
    }
    close_catalogs();
    go_to('C');
}

void CatalogTest::expect_sound(char letter) {
    // Closed before the checker, a separate process, opens the same files.
    close_catalogs();
    std::string command = std::string(std::getenv("OVX_BUILD")) + "/ovxcat check";
    for (const auto& f : std::filesystem::directory_iterator(host(letter) + "/OVX")) {
        command += ' ';
        command += f.path().string();
    }
    // Error output joins standard output, so a line on either fails the test even with exit code
    // 0.
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
    EXPECT_EQ(pclose(p), 0) << out;
    EXPECT_EQ(out, "");
}

// Drives count from 1 at A, so 'C' selects 3.
void CatalogTest::go_to(char letter) { ASSERT_EQ(select_drive(letter - 'A' + 1), 0); }
