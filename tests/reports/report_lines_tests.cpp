// The texts of the journals' lines, the volume statistics and the free space
// lines at the edges of their fields: counts of 16 bits past 32767, sizes of
// 32 bits that need more columns than they have, percentages of a volume of
// no capacity or overfull, drives of terabytes, of no clusters, unreadable.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/dos/disk.h"
#include "reports/free_space.h"
#include "reports/journals.h"

namespace {

class ReportLines : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("TZ", "UTC0", 1);
        tzset();
    }
};

constexpr std::int32_t march_31_1995_18h = 796672800;  // 1995-03-31 18:00 UTC

TEST_F(ReportLines, SummaryLineKeepsItsColumns)
{
    FileSetRecord set;
    std::snprintf(set.name, sizeof set.name, "SAVE0001");
    std::snprintf(set.volume, sizeof set.volume, "SAVE01");
    set.type = 8;
    set.files = static_cast<std::int16_t>(40000);  // 16 bits as the engines keep it
    set.size = 4294967295u;
    set.written = march_31_1995_18h;
    char out[80];
    summary_line_text(set, 'D', out, sizeof out);
    EXPECT_STREQ(out, " SAVE0001   F.Save    D:    SAVE01     40,000   4294967295   3-31-95  6:00p");
    set.type = 12;
    set.files = 7;
    set.size = 1234567;
    summary_line_text(set, 'C', out, sizeof out);
    EXPECT_STREQ(out, " SAVE0001   Demand    C:    SAVE01          7    1,234,567   3-31-95  6:00p");
}

TEST_F(ReportLines, DetailLineAttributesAndPaths)
{
    const struct {
        std::uint16_t attributes;
        const char* text;
    } cases[] = {{0, "    "}, {1, "  r "}, {2, " h  "}, {4, " s  "}, {6, " s  "}, {7, " sr "}, {0x20, "    "}};
    CopyRecord copy;
    copy.size = 4000000000u;
    copy.modified = march_31_1995_18h;
    for (const auto& c : cases) {
        copy.attributes = c.attributes;
        char out[80];
        detail_line_text("\\PROJECTS\\ALPHA\\SRC\\LIB\\UTIL", "NOTES12.TXT", copy, out, sizeof out);
        EXPECT_EQ(std::string(out),
                  std::string(" \\PROJECTS...\\LIB\\UTIL      NOTES12.TXT   ") + c.text + " 4000000000   3-31-95  6:00p")
            << c.attributes;
    }
}

TEST_F(ReportLines, VolumeStatisticsOfAnyCapacity)
{
    VolumeRecord v;
    v.capacity = 262144000;
    v.permanent_saves = 131072000;
    v.checkpoints = 0;
    v.available = 4000000000u;  // more than the capacity: the column still holds it
    v.last_update = march_31_1995_18h;
    char rows[volume_statistics_rows][80];
    volume_statistics_text(v, rows);
    EXPECT_STREQ(rows[0], "Permanent Saves:    50%    131,072,000     Last retrieve:   ");
    EXPECT_STREQ(rows[1], "Reusable Ckpts:     0%              0     Last update:      3-31-95");
    EXPECT_STREQ(rows[2], "Available:   999%  4,000,000,000     Last format:     ");
    EXPECT_STREQ(rows[3], "Capacity:   100%    262,144,000");

    v.capacity = 99;  // no unit of 1%: no percentages
    volume_statistics_text(v, rows);
    EXPECT_STREQ(rows[0], "Permanent Saves:     0%    131,072,000     Last retrieve:   ");
    EXPECT_STREQ(rows[3], "Capacity:     0%             99");
}

TEST_F(ReportLines, FreeSpaceOfAnyDrive)
{
    DiskFree big;
    big.total_clusters = std::uint64_t{8} << 30;
    big.free_clusters = std::uint64_t{1} << 30;  // 4 TB free of 32 TB
    big.bytes_per_cluster = 4096;
    DiskFree none;  // a drive that reports no clusters
    DiskFree full;
    full.total_clusters = full.free_clusters = 1000;
    full.bytes_per_cluster = 512;
    const struct {
        const DiskFree* free;
        const char* text;
    } cases[] = {
        {&big, "D:DATADISK     4194304M  12.5"},
        {&none, "D:DATADISK            0      "},
        {&full, "D:DATADISK       512000 100.0"},
        {nullptr, "D:DATADISK                   "},
    };
    for (const auto& c : cases) {
        char out[48];
        free_space_line('D', "DATADISK", c.free, out, sizeof out);
        EXPECT_STREQ(out, c.text);
    }
}

}  // namespace
