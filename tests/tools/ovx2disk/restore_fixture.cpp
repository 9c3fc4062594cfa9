#include "restore_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "catalog/catalog.h"
#include "catalog/catalog_state.h"
#include "catalog/dir_numbers.h"
#include "common/run_command.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/drives.h"
#include "platform/isam/isam.h"
#include "shell/messages.h"

void RestoreTest::SetUp()
{
    char templ[] = "/tmp/ovx-restore-XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    root = templ;
    std::filesystem::create_directories(root + "/tapes");
    setenv("OVX_TAPES", (root + "/tapes").c_str(), 1);
    unsetenv("OVX_TAPE");
    unsetenv("OVX_PATH");
}

void RestoreTest::TearDown()
{
    if (opened) {
        close_catalogs();
        close_lock_file();
        isam_stop();
        forget_dir_numbers();
    }
    std::filesystem::remove_all(root);
}

void RestoreTest::build(const std::string& description)
{
    std::ofstream(root + "/w.fixture") << description;
    Outcome r = run(ovxcat() + " build " + root + "/w.fixture " + root + "/out");
    ASSERT_EQ(r.status, 0) << r.out;
    drives = r.out.substr(0, r.out.find('\n'));
    setenv("OVX_DRIVES", drives.c_str(), 1);
}

void RestoreTest::open_catalogs_here()
{
    catalog_state() = CatalogState();
    forward_storage_messages();
    std::string error;
    ASSERT_EQ(dos_set_drives(drives.c_str(), &error), 0) << error;
    dos_select_disk(2);
    forget_dir_numbers();
    catalog_startup();
    opened = true;
}
