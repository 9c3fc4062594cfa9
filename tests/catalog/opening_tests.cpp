// Finding and opening the catalogs: PATH, processing status, the fallback to
// the catalog drive's Archive History, damaged files.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "catalog/catalog.h"
#include "platform/isam/isam.h"
#include "catalog_fixture.h"

namespace fs = std::filesystem;

// Runs the start of the program against catalogs built for each test: make_workstation and
// make_histories create the files, go_to picks the start drive, and locate_catalog_dir,
// open_catalogs or catalog_startup find and open them. The earlier tests cover the search along
// OVX_PATH and the choice of the history drive. The later ones change the stored status, the
// handle limit or the files themselves and check which message number results.
TEST_F(CatalogTest, LocatesTheCatalogAlongPath) {
    make_workstation();
    fs::create_directories(host('C') + "/TOOLS");
    fs::copy_file(host('D') + "/OVX/ASDB.RVK", host('C') + "/TOOLS/ASDB.RVK");
    const struct {
        const char* path;
        const char* dir;
    } cases[] = {
        {"D:\\OVX", "D:\\OVX"},
        {"C:\\NONE;D:\\OVX", "D:\\OVX"},
        // A directory with a drive letter stands for that drive's \OVX.
        {"C:\\TOOLS", "C:\\OVX"},
    };
    for (const auto& c : cases) {
        setenv("OVX_PATH", c.path, 1);
        go_to('C');
        locate_catalog_dir();
        EXPECT_STREQ(catalog_dir(), c.dir) << c.path;
    }
    // The start drive's own \OVX comes first.
    fs::create_directories(host('C') + "/OVX");
    fs::copy_file(host('D') + "/OVX/ASDB.RVK", host('C') + "/OVX/ASDB.RVK");
    locate_catalog_dir();
    EXPECT_STREQ(catalog_dir(), "C:\\OVX");
}

TEST_F(CatalogTest, NoCatalogAnywhereIsFatal) {
    setenv("OVX_PATH", "C:\\;D:\\", 1);
    EXPECT_FATAL(locate_catalog_dir(), 807);
}

TEST_F(CatalogTest, StartUpOpensTheCurrentDrivesHistory) {
    make_workstation();
    make_histories({'C', 'D'});
    setenv("OVX_PATH", "D:\\OVX", 1);
    go_to('C');
    catalog_startup();
    EXPECT_STREQ(catalog_dir(), "D:\\OVX");
    EXPECT_EQ(archive_drive(), 'C');
    EXPECT_STREQ(archive_label(), "DATADISK");
    EXPECT_EQ(drive_record().letter, 'C');
    EXPECT_STREQ(drive_record().label, "DATADISK");
    EXPECT_STREQ(config_record().archive_id, "ARCH1");
    EXPECT_TRUE(shown_messages().empty());
}

TEST_F(CatalogTest, FallsBackToTheCatalogDrivesHistory) {
    make_workstation();
    // The start drive C gets no Archive History; D holds both the catalog and the only history
    // there is to fall back on.
    make_histories({'D'});
    ASSERT_TRUE(set_catalog_dir("D:\\OVX"));
    go_to('C');
    open_catalogs();
    EXPECT_EQ(archive_drive(), 'D');
    EXPECT_EQ(drive_record().letter, 'D');
}

TEST_F(CatalogTest, NoHistoryOnEitherDriveIsFatal) {
    make_workstation();
    ASSERT_TRUE(set_catalog_dir("D:\\OVX"));
    go_to('C');
    EXPECT_FATAL(open_catalogs(), 806);
}

namespace {

// Writes the processing status straight into the configuration record.
void store_status(const std::string& asdb, std::uint16_t status) {
    ASSERT_EQ(isam_open(1, asdb.c_str(), ISAM_SHARED | ISAM_PERMANENT), 0);
    std::uint8_t bytes[272];
    // Reads the whole record first, so the write below puts its other 270 bytes back unchanged.
    ASSERT_EQ(isam_read_vrecord(1, 518, bytes, sizeof bytes), 0);
    // Low byte first, at the offset the golden image gives the status: 0xBAD7 becomes D7 BA at
    // bytes 4 and 5.
    bytes[4] = static_cast<std::uint8_t>(status);
    bytes[5] = static_cast<std::uint8_t>(status >> 8);
    ASSERT_EQ(isam_write_vrecord(1, 518, bytes, sizeof bytes), 0);
    isam_close(1, 0);
}

}  // namespace

TEST_F(CatalogTest, ProcessingStatusAtStart) {
    make_workstation();
    make_histories({'C'});
    const struct {
        std::uint16_t stored;
        bool accepted;
    } cases[] = {{0xBAD0, true}, {0xBAD1, true}, {0xBAD6, true}, {0xBAD7, true},
                 {0xBAD8, false}, {0xBAD9, false}, {0x0000, false}, {0xBAD2, false}};
    for (const auto& c : cases) {
        store_status(host('D') + "/OVX/ASDB.RVK", c.stored);
        go_to('C');
        if (c.accepted) {
            open_catalogs();
            // Whichever accepted value was stored, the open configuration shows 0xBAD0: a stored
            // 0xBAD6 no longer appears as such.
            EXPECT_EQ(config_record().status, 0xBAD0) << std::hex << c.stored;
            close_catalogs();
        } else {
            EXPECT_FATAL(open_catalogs(), 813) << std::hex << c.stored;
        }
    }
}

TEST_F(CatalogTest, SavedConfigurationKeepsItsOtherBytes) {
    make_workstation();
    make_histories({'C'});
    go_to('C');
    open_catalogs();
    // No named field covers this byte: in the golden image the archive ID ends at byte 230 and
    // verify_ecc is byte 246. It reaches the file only if saving starts from the raw bytes.
    config_record().raw[232] = 0x5A;  // between the archive ID and verify ECC
    config_record().save_copies = 4;
    save_configuration(0xBAD0);
    close_catalogs();
    // Opened anew so that both values come from the file and not from the record still in memory.
    open_catalogs();
    EXPECT_EQ(config_record().save_copies, 4);
    EXPECT_EQ(config_record().raw[232], 0x5A);
}

// Out of file handles: the program says so instead of calling the catalog corrupt.
TEST_F(CatalogTest, NoFileHandlesLeft) {
    make_workstation();
    make_histories({'C'});
    go_to('C');
    auto open_without_handles = [] {
        // dup returns the lowest free descriptor. With that number as the limit no further one can
        // be given out: if 5 is free, only 0 to 4 remain allowed, and those are in use.
        int lowest = dup(0);
        close(lowest);
        struct rlimit limit = {static_cast<rlim_t>(lowest), static_cast<rlim_t>(lowest)};
        setrlimit(RLIMIT_NOFILE, &limit);
        open_catalogs();
    };
    EXPECT_FATAL(open_without_handles(), 801);
}

TEST_F(CatalogTest, ReopenAllowsOnlyCatalogFiles) {
    make_workstation();
    make_histories({'C'});
    go_to('C');
    open_catalogs();
    for (int file : {1, 2, 3, 4, 5, 6, 7, 17}) reopen_catalog_file(file);
    EXPECT_TRUE(shown_messages().empty());
    // 8, 16 and 18 are the direct neighbours of the accepted 7 and 17, and 0 lies just below 1.
    for (int file : {0, 8, 16, 18}) EXPECT_FATAL(reopen_catalog_file(file), 811) << file;
}

// Damaged files end the program with the catalog's message, never a crash.
TEST_F(CatalogTest, DamagedCatalogFilesAreFatal) {
    make_workstation();
    make_histories({'C'});
    // Keeping 520 bytes ends the file just after 518, the position from which store_status reads
    // the 272-byte configuration record. Where fill is set, keep is not used for cutting.
    const struct {
        std::string file;
        int keep;  // bytes kept; the rest is cut off
        const char* fill;
    } cases[] = {
        {host('D') + "/OVX/ASDB.RVK", 100, nullptr},
        {host('D') + "/OVX/ASDB.RVK", 520, nullptr},
        {host('D') + "/OVX/ASNX.RVK", 0, "garbage"},
        {host('C') + "/OVX/AVFS.RVK", 10, nullptr},
        {host('C') + "/OVX/AVNX.RVK", 64, nullptr},
    };
    for (const auto& c : cases) {
        std::string saved = c.file + ".saved";
        fs::copy_file(c.file, saved, fs::copy_options::overwrite_existing);
        if (c.fill) {
            // The temporary stream is closed at the end of this statement, so the text is in the
            // file before the catalogs are opened.
            std::ofstream(c.file, std::ios::binary | std::ios::trunc) << c.fill;
        } else {
            fs::resize_file(c.file, static_cast<std::uintmax_t>(c.keep));
        }
        go_to('C');
        // The block runs in a child process. Should open_catalogs return, exit code 0 fails the
        // check, and so does death by a signal; the pattern accepts messages 800, 810 and 2000 to
        // 2099.
        EXPECT_EXIT(
            {
                open_catalogs();
                std::exit(0);
            },
            ::testing::ExitedWithCode(3), "fatal (800|810|20[0-9][0-9])")
            << c.file << " " << c.keep;
        // Puts the good file back, so the next case meets only its own damage.
        fs::copy_file(saved, c.file, fs::copy_options::overwrite_existing);
    }
}
