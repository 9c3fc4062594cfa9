/*
 * Gives each test a throwaway workstation and tape library under one temporary directory, and
 * removes it afterwards. SetUp() makes the directory, build() has ovxcat lay out the drives,
 * write_volume() fills a volume of the library, and commands() leaves the list of files to
 * restore. Programs started by a test learn of the place through OVX_TAPES and OVX_DRIVES, so
 * build() must come before them. open_catalogs_here() also needs build() first, and sets the flag
 * that makes TearDown() close the catalogs before their files are deleted.
 */
#include "restore_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <utime.h>

#include "catalog/catalog.h"
#include "catalog/catalog_state.h"
#include "catalog/dir_numbers.h"
#include "common/run_command.h"
#include "engines/common/tape_library.h"
#include "engines/common/volume.h"
#include "platform/dos/dos_time.h"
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
    // The first line ovxcat prints is the drive list; it is kept for open_catalogs_here() as well
    // as exported.
    drives = r.out.substr(0, r.out.find('\n'));
    setenv("OVX_DRIVES", drives.c_str(), 1);
}

void RestoreTest::open_catalogs_here()
{
    catalog_state() = CatalogState();
    forward_storage_messages();
    std::string error;
    ASSERT_EQ(dos_set_drives(drives.c_str(), &error), 0) << error;
    // Drives count from A as 0, so 2 is C.
    dos_select_disk(2);
    forget_dir_numbers();
    catalog_startup();
    opened = true;
}

void RestoreTest::write_volume(const std::string& name, const std::vector<VolumeMember>& members)
{
    VolumeLocation where;
    ASSERT_EQ(library_volume(name, &where), 0);
    VolumeLabel label;
    label.name = name;
    label.archive_id = "ARCH";
    ASSERT_EQ(format_volume(where, label), 0);
    VolumeWriter writer;
    ASSERT_EQ(writer.open(where), 0);
    for (const VolumeMember& m : members) {
        MemberHeader h;
        h.kind = CopyKind::save;
        h.dos_path = m.dos_path;
        h.attributes = m.attributes;
        h.packed = m.packed;
        // Derived from the packed date, so that the two times in the header cannot disagree.
        h.modified = host_time_from_packed(m.packed);
        h.file_set = m.set;
        h.drive = 1;
        ASSERT_EQ(writer.add(&h, m.data.data(), m.data.size()), 0);
    }
    ASSERT_EQ(writer.close(), 0);
}

void RestoreTest::commands(const std::string& lines)
{
    std::ofstream(on_c("OVX/COMMANDS"), std::ios::binary) << lines;
    // The list's date is the moment of tagging: a file that a test writes with the present time
    // counts as changed since then.
    struct utimbuf t {time(nullptr) - 60, time(nullptr) - 60};
    utime(on_c("OVX/COMMANDS").c_str(), &t);
}
