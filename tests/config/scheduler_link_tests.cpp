// The resident scheduler link: a link block published where the resident
// scheduler publishes it, the program run on the configuration fixture, and
// what it wrote there read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/menu_session.h"
#include "config/config.h"
#include "platform/dos/drives.h"
#include "platform/dos/link_block.h"
#include "platform/le.h"

namespace {

// A snapshot of the link file, read at offsets from its start. at() does not look at the size, so
// the file must have its full length before word(), schedule() or timing() is used.
struct Link {
    std::string bytes;
    const std::uint8_t* at(int offset) const { return reinterpret_cast<const std::uint8_t*>(bytes.data()) + offset; }
    std::uint16_t word(int offset) const { return get_u16(at(offset)); }
    ScheduleRecord schedule() const {
        ScheduleRecord r;
        decode_schedule_record(at(link_schedule_at), &r);
        return r;
    }
    TimingRecord timing() const {
        TimingRecord r;
        decode_timing_record(at(link_timing_at), &r);
        return r;
    }
};

// Every test has its own workstation, named after the test, and a link file beside it. The file
// does not exist until the test publishes or writes it.
class SchedulerLink : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(s.build(std::string("link-") + name(), config_fixture())); }
    static const char* name() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }
    std::string path() const { return (s.work / "link").string(); }
    // menu() puts this behind its own OVX_SCHEDULER_LINK, which names a file no-link; the shell
    // lets the later assignment win.
    std::string env() const { return "OVX_SCHEDULER_LINK=" + path(); }
    // Reads the file anew on each call, so a Link kept from before a session can be compared with
    // one taken after it.
    Link link() const {
        std::ifstream in(path(), std::ios::binary);
        return Link{std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())};
    }
    MenuSession s;
};

TEST_F(SchedulerLink, ChangedScheduleReachesTheSchedulerWhenTheFormCloses) {
    ASSERT_EQ(publish_link_block(path().c_str()), 0);
    // A command of 20 characters, and no runs (interval 0).
    ASSERT_EQ(s.menu("uc<Enter><End><Enter>ABCDEFGHIJKLMNOPQRST<Enter><Up><Enter>0<Enter><Esc>q<Enter>", env()), 0);
    const Link l = link();
    ASSERT_EQ(l.bytes.size(), static_cast<std::size_t>(link_file_size));
    // Both words are back at 0: the hand-over has ended and the block is free again.
    EXPECT_EQ(l.word(link_off_busy), 0);
    EXPECT_EQ(l.word(link_off_updating), 0);
    const ScheduleRecord r = l.schedule();
    EXPECT_EQ(r.start, 21 * 60);
    EXPECT_EQ(r.end, 23 * 60);
    EXPECT_EQ(r.interval, 0);
    EXPECT_STREQ(r.command, "ABCDEFGHIJKLMNOPQRST");
    // Looks at the raw bytes because the decoded command comes without its carriage return: 20
    // characters at 0 to 19, the return at 20, the terminator at 21.
    const std::uint8_t* command = l.at(link_schedule_at + schedule_off_command);
    EXPECT_EQ(command[20], 13);
    EXPECT_EQ(command[21], 0);
    const TimingRecord t = l.timing();
    EXPECT_EQ(t.start, 21 * 60);
    EXPECT_EQ(t.end, 23 * 60);
    EXPECT_EQ(t.first, 21 * 60);
    // With an interval of 0 there is no later run to work out: next stays at the first run, 9:00p,
    // and single is set.
    EXPECT_EQ(t.next, 21 * 60);
    EXPECT_EQ(t.interval, 0);
    EXPECT_EQ(t.single, 1);
}

// The session never opens the configuration form; inserting a protected drive is enough to have
// the schedule handed over. An interval of 60 puts the next run at 1260 + 60 = 1320, 10:00p.
TEST_F(SchedulerLink, TimingFollowsTheIntervalAndProtectedDrivesCountAsAChange) {
    ASSERT_EQ(publish_link_block(path().c_str()), 0);
    ASSERT_EQ(s.menu("up<Enter><Ins>H<Enter><Esc><Esc>q<Enter>", env()), 0);
    const TimingRecord t = link().timing();
    EXPECT_EQ(t.first, 21 * 60);
    EXPECT_EQ(t.next, 22 * 60);
    EXPECT_EQ(t.interval, 60);
    EXPECT_EQ(t.single, 0);
    EXPECT_STREQ(link().schedule().command, "OVXAUTO.BAT");
}

TEST_F(SchedulerLink, NothingIsHandedOverWithoutAChangeOrWhileTheSchedulerIsBusy) {
    ASSERT_EQ(publish_link_block(path().c_str()), 0);
    // The whole block is compared, so even a flag left changed would fail.
    const std::string fresh = link().bytes;
    ASSERT_EQ(s.menu("uc<Enter><Down><Esc>q<Enter>", env()), 0);
    EXPECT_EQ(link().bytes, fresh);

    {   // busy: another program is updating it
        // Opened for reading and writing, which keeps the rest of the block; one nonzero byte
        // makes the busy word nonzero. The end of the scope closes the file, so the byte is there
        // before the block is read again.
        std::fstream f(path(), std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(link_off_busy);
        f.put(1);
    }
    const std::string busy = link().bytes;
    // This time the form does change a field, the DMA setting, so only the busy word can hold the
    // hand-over back. The program still ends with status 0.
    ASSERT_EQ(s.menu("uc<Enter><Down><Down><Enter><Esc>q<Enter>", env()), 0);
    EXPECT_EQ(link().bytes, busy);
}

TEST_F(SchedulerLink, MemoryWithoutTheIdentificationIsLeftAlone) {
    // Exactly as long as a link block, so it has to be refused for its contents and not for its
    // size.
    const std::string other(link_file_size, '\x5A');
    std::ofstream(path(), std::ios::binary) << other;
    ASSERT_EQ(s.menu("uc<Enter><Down><Down><Enter><Esc>q<Enter>", env()), 0);
    EXPECT_EQ(link().bytes, other);
}

// Browsing a drive without a catalog, the configuration still comes from
// the catalog directory's Workstation Catalog.
TEST_F(SchedulerLink, TheConfigurationComesFromTheCatalogWhateverDriveIsBrowsed) {
    ASSERT_EQ(publish_link_block(path().c_str()), 0);
    ASSERT_EQ(s.menu("sn<Enter>D:\\<Enter>uc<Enter><End><Enter>FROMC.BAT<Enter><Esc>q<Enter>", env() + " OVX_PATH="),
              0);
    // Without this the command check would pass even if the drive had never been changed.
    EXPECT_NE(s.screens().find("Drive D:"), std::string::npos);
    EXPECT_STREQ(link().schedule().command, "FROMC.BAT");
}

}  // namespace

namespace {

// A command that fills its whole field, without a terminator, as another
// program may have stored it: the scheduler still gets a terminated command
// of at most 39 characters.
TEST(SchedulerUpdate, ACommandWithoutTerminatorIsCutAndTerminated) {
    // Calls the scheduler functions inside the test process, so the environment and the current
    // directory that menu() gives the program are set by hand before dos_init.
    MenuSession s;
    ASSERT_TRUE(s.build("link-unterminated", config_fixture()));
    {
        std::fstream f(s.catalog("ASDB.RVK"), std::ios::in | std::ios::out | std::ios::binary);
        // 27 is the command's offset in the record. The 40 bytes fill 27 to 66, and the error
        // log's name starts at 67, so a copy that waits for a terminator would run on into it.
        f.seekp(518 + 27);
        f << std::string(40, 'X');
    }
    const std::string link = (s.work / "link").string();
    setenv("OVX_SCHEDULER_LINK", link.c_str(), 1);
    setenv("OVX_DRIVES", s.drives.c_str(), 1);
    ASSERT_EQ(chdir((s.work / "ws" / "c").c_str()), 0);
    std::string error;
    ASSERT_EQ(dos_init(&error), 0) << error;
    ASSERT_EQ(publish_link_block(link.c_str()), 0);
    ASSERT_EQ(scheduler_claim(), 0);
    // A claimed block cannot be claimed again, not even by the process that holds it; the answer
    // is 9 until the release.
    EXPECT_EQ(scheduler_claim(), 9);
    ASSERT_EQ(scheduler_update(), 0);
    ASSERT_EQ(scheduler_release(), 0);
    release_resident_memory();

    std::ifstream in(link, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const char* command = bytes.data() + link_schedule_at + schedule_off_command;
    // Of the 40 characters stored 39 arrive, at 0 to 38, followed by the return at 39 and the
    // terminator at 40.
    EXPECT_EQ(std::string(command, 39), std::string(39, 'X'));
    EXPECT_EQ(command[39], '\r');
    EXPECT_EQ(command[40], '\0');
    EXPECT_EQ(get_u16(reinterpret_cast<const std::uint8_t*>(bytes.data()) + link_off_busy), 0);

    // Gone: every operation says so.
    std::filesystem::remove(link);
    // The variable still names the removed file. 8 tells a block that is not there from one that
    // is taken, 9.
    EXPECT_EQ(scheduler_claim(), 8);
    EXPECT_EQ(scheduler_update(), 8);
    EXPECT_EQ(scheduler_release(), 8);
    // The environment belongs to the whole test binary, so the name is withdrawn for the tests
    // that follow.
    unsetenv("OVX_SCHEDULER_LINK");
}

}  // namespace
