// Drive selection and free space.
#include <sys/statvfs.h>

#include <filesystem>

#include "dos_fixture.h"
#include "platform/dos/disk.h"
#include "platform/dos/dos_path.h"

using DiskTest = DosTest;

// The rows run in order, each starting from the drive the row before left. select_drive counts
// from 1 and dos_current_disk from 0, so D is 4 and then 3. Drives 17, 0 and 27 fail and leave C
// current.
TEST_F(DiskTest, SelectingADriveSucceedsExactlyWhenItBecomesCurrent) {
    std::string c = lay_out("c", "");
    std::string d = lay_out("d", "drive D\n");
    use_drives(c + ";" + d);
    struct Case {
        int drive;
        int result;
        int current_after;  // 0 = A
    } cases[] = {{4, 0, 3}, {3, 0, 2}, {17, 1, 2}, {0, 1, 2}, {27, 1, 2}, {4, 0, 3}};
    for (const Case& k : cases) {
        EXPECT_EQ(select_drive(k.drive), k.result) << k.drive;
        EXPECT_EQ(dos_current_disk(), k.current_after) << k.drive;
    }
}

TEST_F(DiskTest, FreeSpaceOfLargeDrivesDoesNotOverflow) {
    use_drives(lay_out("c", ""));
    struct statvfs vfs;
    ASSERT_EQ(statvfs(scratch.c_str(), &vfs), 0);
    // Widened before multiplying, so the expected size cannot wrap either.
    uint64_t host_total = uint64_t(vfs.f_blocks) * vfs.f_frsize;
    if (host_total <= (4ull << 30)) GTEST_SKIP() << "the scratch file system is not larger than 4 GB";
    DiskFree f;
    // Drive 0 means the current one, reported as 3 for C.
    ASSERT_EQ(disk_free(0, &f), 0);
    EXPECT_EQ(f.drive, 3);
    EXPECT_EQ(f.total_bytes(), host_total);
    EXPECT_GT(f.total_bytes(), 4ull << 30);
    EXPECT_LE(f.free_bytes(), f.total_bytes());
    EXPECT_GT(f.bytes_per_cluster, 0u);
    DiskFree same;
    ASSERT_EQ(disk_free(3, &same), 0);
    // Totals are compared because free space may change between the calls.
    EXPECT_EQ(same.total_clusters, f.total_clusters);
    EXPECT_EQ(disk_free(17, &f), 1);  // no drive Q
    EXPECT_EQ(disk_free(99, &f), 1);
}
