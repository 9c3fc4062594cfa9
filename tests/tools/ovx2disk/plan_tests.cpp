// Which copy of each file a restore reads, and from which volume, in which
// order: from catalogs that ovxcat build made.
#include <gtest/gtest.h>

#include <ctime>

#include "engines/ovx2disk/restore_plan.h"
#include "restore_fixture.h"

namespace {

// A.TXT has two copies of different versions, B.TXT two copies that give no modified= of their
// own, M.TXT one copy and the migrated state, and C.TXT a record without a copy. Set numbers and
// volume numbers are out of step (set 1 is on ARCH-002, set 2 on ARCH-001), so mixing up the two
// shows.
const char* const workstation =
    "workstation C\n"
    "tape ARCH-001 number=1 slot=1\n"
    "tape ARCH-002 number=2 slot=2\n"
    "tape ARCH-003 number=3 slot=3\n"
    "drive C\n"
    "label DATADISK\n"
    "file DATA/A.TXT text=\"alpha now\" date=2026-12-01 time=10:00\n"
    "file DATA/B.TXT text=\"bravo\" date=2026-11-01 time=09:00\n"
    "phantom DATA/M.TXT date=2026-10-01 time=08:00\n"
    "history\n"
    "fileset 1 name=SAVE0001 volume=ARCH-002 type=8 written=2026-11-02\n"
    "fileset 2 name=CKPT0002 volume=ARCH-001 type=4 written=2026-12-02\n"
    "fileset 3 name=SAVE0003 volume=ARCH-003 type=10 written=2026-11-03\n"
    "copy \\DATA\\A.TXT save set=1 modified=2026-11-01T10:00:20 size=9\n"
    "copy \\DATA\\A.TXT checkpoint set=2 modified=2026-12-01T10:00 size=9\n"
    "copy \\DATA\\B.TXT save set=1\n"
    "copy \\DATA\\B.TXT save set=3\n"
    "record \\DATA\\M.TXT state=migrated\n"
    "copy \\DATA\\M.TXT save set=1 modified=2026-10-01T08:00 size=7\n"
    "record \\DATA\\C.TXT\n";

std::time_t local(int year, int month, int day, int hour, int minute)
{
    std::tm t {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    // -1 leaves it to mktime to find out whether daylight saving holds on that date; a fixed 0
    // would put summer stamps an hour off.
    t.tm_isdst = -1;
    return std::mktime(&t);
}

// A stamp of 0 stands for a line without a stamp. The line number is what a refusal hands back, so
// tests that look at refusals give each entry its own.
CommandEntry entry(const char* path, std::time_t stamp = 0, int line = 1)
{
    CommandEntry e;
    e.path = path;
    e.has_stamp = stamp != 0;
    e.stamp = stamp;
    e.line = line;
    return e;
}

class Plan : public RestoreTest {
protected:
    void SetUp() override
    {
        RestoreTest::SetUp();
        build(workstation);
        open_catalogs_here();
    }
};

// Reads the choice as it stands now: pick_volumes() may move it, so call this again afterwards.
// The item needs at least one candidate.
const RestoreCandidate& chosen(const RestoreItem& item) { return item.candidates[item.chosen]; }

}  // namespace

TEST_F(Plan, ListedFilesTakeTheNewestCopyOrTheStampedOne)
{
    RestorePlan plan;
    plan_listed_files({entry("\\DATA\\A.TXT", 0, 1), entry("\\DATA\\a.txt", 0, 2),
                       entry("\\DATA\\A.TXT", local(2026, 11, 1, 10, 0), 3), entry("\\DATA\\M.TXT", 0, 4),
                       entry("\\DATA\\B.TXT", local(2026, 11, 1, 10, 1), 5), entry("\\DATA\\C.TXT", 0, 6),
                       entry("\\DATA\\Z.TXT", 0, 7), entry("\\NODIR\\Z.TXT", 0, 8)},
                      &plan);
    // A.TXT is taken once (its first line): the newer checkpoint copy.
    ASSERT_EQ(plan.items.size(), 2u);
    EXPECT_EQ(plan.items[0].path, "\\DATA\\A.TXT");
    EXPECT_FALSE(chosen(plan.items[0]).save);
    EXPECT_EQ(chosen(plan.items[0]).volume, "ARCH-001");
    EXPECT_EQ(plan.items[1].path, "\\DATA\\M.TXT");
    // state=migrated in the description becomes 4 in the low three bits.
    EXPECT_EQ(plan.items[1].record.state & 7, 4);
    EXPECT_EQ(chosen(plan.items[1]).volume, "ARCH-002");

    ASSERT_EQ(plan.refused.size(), 4u);
    EXPECT_EQ(plan.refused[0].line, 5);
    // B.TXT is dated 09:00, so a stamp of 10:01 matches nothing. The year in the text counts from
    // 1900: 2026 gives 126.
    EXPECT_NE(plan.refused[0].reason.find("no copy of the version {11-01-126@10:01a}"), std::string::npos)
        << plan.refused[0].reason;
    EXPECT_EQ(plan.refused[1].reason, "has no copy in the archive");
    EXPECT_EQ(plan.refused[2].reason, "is not in the archive");
    EXPECT_EQ(plan.refused[3].reason, "is not in the archive");
}

TEST_F(Plan, AStampFindsTheCopyOfItsMinute)
{
    RestorePlan plan;
    // The copy was modified at 10:00:20 and the stamp says 10:00, so the seconds must not count in
    // the match.
    plan_listed_files({entry("\\DATA\\A.TXT", local(2026, 11, 1, 10, 0))}, &plan);
    ASSERT_EQ(plan.items.size(), 1u);
    EXPECT_TRUE(chosen(plan.items[0]).save);
    EXPECT_EQ(chosen(plan.items[0]).copy.file_set, 1);
    EXPECT_EQ(chosen(plan.items[0]).volume, "ARCH-002");
}

TEST_F(Plan, WholeDriveTakesEveryFileWithACopyAndReadsVolumesInOrder)
{
    RestorePlan plan;
    plan_whole_drive(&plan);
    // C.TXT has a record but no copy: here it is passed over silently, while a list that names it
    // gets a refusal.
    ASSERT_EQ(plan.items.size(), 3u);
    EXPECT_TRUE(plan.refused.empty());
    // A.TXT's newest copy is on ARCH-001, M.TXT's on ARCH-002, and B.TXT's
    // newest written copy of its one version on ARCH-003.
    EXPECT_EQ(volumes_in_order(plan), (std::vector<std::string>{"ARCH-001", "ARCH-002", "ARCH-003"}));
    // A.TXT and B.TXT have copies on ARCH-002 too, but their chosen ones lie elsewhere; an item
    // belongs to the volume of its chosen copy alone.
    std::vector<RestoreItem*> on_two = items_on_volume(&plan, "ARCH-002");
    ASSERT_EQ(on_two.size(), 1u);
    EXPECT_EQ(on_two[0]->path, "\\DATA\\M.TXT");
}

TEST_F(Plan, AMissingVolumeIsStoodInForByAnotherCopyOfTheSameVersion)
{
    RestorePlan plan;
    plan_listed_files({entry("\\DATA\\B.TXT")}, &plan);
    ASSERT_EQ(plan.items.size(), 1u);
    // Both save copies of B.TXT are of one version, the newest written first.
    ASSERT_EQ(plan.items[0].candidates.size(), 2u);
    EXPECT_EQ(chosen(plan.items[0]).volume, "ARCH-003");
    auto without_three = [](const std::string& volume, void*) { return volume != "ARCH-003"; };
    EXPECT_EQ(pick_volumes(&plan, without_three, nullptr), 1);
    EXPECT_EQ(chosen(plan.items[0]).volume, "ARCH-002");
    auto none = [](const std::string&, void*) { return false; };
    EXPECT_EQ(pick_volumes(&plan, none, nullptr), 0);
    // With no volume at hand the choice returns to the first candidate and does not stay at
    // ARCH-002, where the call before had put it.
    EXPECT_EQ(chosen(plan.items[0]).volume, "ARCH-003");
}
