// Whole runs of ovx2disk: files restored after they were lost, an older
// version retrieved elsewhere, the four "Overwrite File:" settings, a flipped
// byte, a read-only place, a missing volume, a file changed since tagging.
// The volumes are written with the volume writer; the catalogs by ovxcat
// build.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "catalog/catalog.h"
#include "catalog/config_password.h"
#include "catalog/dir_numbers.h"
#include "catalog/file_copies.h"
#include "catalog/journal_records.h"
#include "common/run_command.h"
#include "engines/common/tape_library.h"
#include "engines/common/volume.h"
#include "platform/dos/dos_time.h"
#include "restore_fixture.h"

namespace fs = std::filesystem;

namespace {

// Drive C: A.TXT saved twice (an older and the present version), B.TXT
// read-only, D.TXT in a subdirectory, M.TXT migrated (a phantom on disk).
std::string description(char overwrite, char redirect, const std::string& more)
{
    // The leading std::string makes each + a join; a char added to a bare literal would only move
    // its pointer. The text in more lands at the end, inside the history section, so it has to be
    // made of lines that belong there. File set 3 on ARCH-002 has no copies unless more adds one.
    return std::string("workstation C\n"
                       "config error_log=\\OVX\\ERROR.LOG overwrite=") +
           overwrite + " redirect=" + redirect +
           "\n"
           "tape ARCH-001 number=1 slot=1\n"
           "tape ARCH-002 number=2 slot=2\n"
           "drive C\n"
           "label DATADISK\n"
           "file DATA/A.TXT text=\"alpha, the version of December\" date=2026-12-01 time=10:00:04\n"
           "file DATA/B.TXT text=\"bravo\" date=2026-11-01 time=09:00 attr=RA\n"
           "file DATA/SUB/D.TXT text=\"delta deep down\" date=2026-11-05 time=17:30:10 attr=HA\n"
           "phantom DATA/M.TXT date=2026-10-01 time=08:00\n"
           "history\n"
           "fileset 1 name=SAVE0001 volume=ARCH-001 type=8 written=2026-11-02\n"
           "fileset 2 name=SAVE0002 volume=ARCH-001 type=10 written=2026-12-02\n"
           "fileset 3 name=SAVE0003 volume=ARCH-002 type=10 written=2026-12-03\n"
           "copy \\DATA\\A.TXT save set=1 modified=2026-11-01T10:00 size=26\n"
           "copy \\DATA\\A.TXT save set=2 modified=2026-12-01T10:00:04 size=30\n"
           "copy \\DATA\\B.TXT save set=2 modified=2026-11-01T09:00 size=5 attr=R\n"
           "copy \\DATA\\SUB\\D.TXT save set=2 modified=2026-11-05T17:30:10 size=15 attr=H\n"
           "record \\DATA\\M.TXT state=migrated\n"
           "copy \\DATA\\M.TXT save set=2 modified=2026-10-01T08:00 size=11\n" +
           more;
}

const std::string a_old = "alpha, the older version.";   // 26 bytes with the newline below
// 30 bytes, the size= of A.TXT's copy in set 2 and the same text as the file on disk. Change the
// three together.
const std::string a_new = "alpha, the version of December";
const std::string m_data = "mike's data";

// A file that is missing or cannot be opened reads as an empty string, so a comparison with ""
// does not tell an empty file from none.
std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// DOS times count seconds in steps of two, hence the halving: 10:00:04 is stored as 2, and
// 10:00:05 would be too. Dates in these tests keep to even seconds so that they survive the round
// trip.
std::uint32_t packed_of(int y, int mo, int d, int h, int mi, int s)
{
    return packed_date_time(y, mo, d, h, mi, s / 2);
}

// A test calls make(), changes the files on the disk, writes the list with commands() and then
// runs the engine as a process of its own. Catalogs opened in the test process are opened after
// that run, or closed again before it.
class Restore : public RestoreTest {
protected:
    // The workstation and volume ARCH-001 with the copies of sets 1 and 2.
    void make(char overwrite, char redirect = 'y', const std::string& more = "")
    {
        build(description(overwrite, redirect, more));
        // The disk files as the copies were taken.
        a_packed = packed_of(2026, 12, 1, 10, 0, 4);
        // Each member answers to a copy line of description() in path, set, size and time, so a
        // change to one needs the other. ARCH-002 is not written: the catalogs know it but the
        // library lacks it, which is how a missing volume is staged.
        write_volume("ARCH-001", {
            {"C:\\DATA\\A.TXT", 1, a_old + "\n", packed_of(2026, 11, 1, 10, 0, 0), DA_ARCHIVE},
            {"C:\\DATA\\A.TXT", 2, a_new, a_packed, DA_ARCHIVE},
            {"C:\\DATA\\B.TXT", 2, "bravo", packed_of(2026, 11, 1, 9, 0, 0), DA_READONLY | DA_ARCHIVE},
            {"C:\\DATA\\SUB\\D.TXT", 2, "delta deep down", packed_of(2026, 11, 5, 17, 30, 10), DA_HIDDEN | DA_ARCHIVE},
            {"C:\\DATA\\M.TXT", 2, m_data, packed_of(2026, 10, 1, 8, 0, 0), DA_ARCHIVE},
        });
    }

    // Without input the engine reads /dev/null, so an unexpected question meets the end of the
    // file instead of hanging the test. With input, printf '%s' passes backslashes on unchanged,
    // and the pipe's status is that of the engine, its last command. The input stands in single
    // quotes and so must not contain one. OVX_BUILD has to be set.
    Outcome engine(const std::string& args, const std::string& input = "")
    {
        const std::string program = std::string(std::getenv("OVX_BUILD")) + "/ovx2disk " + args;
        return run(input.empty() ? program + " </dev/null" : "printf '%s' '" + input + "' | " + program);
    }

    Outcome restore_listed(const std::string& input = "")
    {
        // The single quotes keep the shell from eating the backslashes of the DOS path.
        return engine("// /ro C: '/cC:\\OVX\\COMMANDS'", input);
    }

    HostDosInfo info(const std::string& path)
    {
        HostDosInfo i;
        EXPECT_EQ(host_dos_info(on_c(path).c_str(), &i), 0) << path;
        return i;
    }

    std::string error_log() { return slurp(on_c("OVX/ERROR.LOG")); }

    // Runs ovxcat on each catalog file by itself, so the check sees what reached the disk and not
    // what this process holds in memory. EXPECT lets the loop go on, so one damaged file does not
    // hide the state of the rest.
    void expect_sound()
    {
        for (const char* name : {"ASDB.RVK", "ASNX.RVK"}) {
            Outcome r = run(ovxcat() + " check " + on_c(std::string("OVX/") + name));
            EXPECT_EQ(r.status, 0) << name << ": " << r.out;
        }
        for (const char* name : {"AVPA.RVK", "AVFC.RVK", "AVFH.RVK", "AVFS.RVK", "AVFT.RVK", "AVNX.RVK"}) {
            Outcome r = run(ovxcat() + " check " + on_c(std::string("OVX/") + name));
            EXPECT_EQ(r.status, 0) << name << ": " << r.out;
        }
    }

    std::uint32_t a_packed = 0;
};

}  // namespace

TEST_F(Restore, LostFilesComeBackByteForByteWithTheirDatesAndAttributes)
{
    // Under 'n' no ordinary file is replaced, so what comes back here does so because its place is
    // empty or holds a phantom.
    make('n');
    // Taken before the engine runs; the byte comparison further down shows that restoring leaves
    // the records in this file untouched.
    const std::string catalog_before = slurp(on_c("OVX/AVFH.RVK"));
    fs::remove(on_c("DATA/A.TXT"));
    fs::permissions(on_c("DATA/B.TXT"), fs::perms::owner_write, fs::perm_options::add);
    fs::remove(on_c("DATA/B.TXT"));
    fs::remove_all(on_c("DATA/SUB"));
    // M.TXT is listed but not removed: its phantom stays in place for the engine to replace.
    commands("\\DATA\\A.TXT\r\n\\DATA\\B.TXT\r\n\\DATA\\SUB\\D.TXT\r\n\\DATA\\M.TXT\r\n");
    Outcome r = restore_listed();
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("ARCH-001"), std::string::npos) << r.out;

    EXPECT_EQ(slurp(on_c("DATA/A.TXT")), a_new);
    EXPECT_EQ(info("DATA/A.TXT").packed, a_packed);
    EXPECT_EQ(slurp(on_c("DATA/B.TXT")), "bravo");
    EXPECT_EQ(info("DATA/B.TXT").attributes & DA_READONLY, DA_READONLY);
    EXPECT_EQ(slurp(on_c("DATA/SUB/D.TXT")), "delta deep down");
    EXPECT_EQ(info("DATA/SUB/D.TXT").packed, packed_of(2026, 11, 5, 17, 30, 10));
    EXPECT_EQ(info("DATA/SUB/D.TXT").attributes & DA_HIDDEN, DA_HIDDEN);
    // The phantom is replaced, whatever the setting, and is whole again.
    EXPECT_EQ(slurp(on_c("DATA/M.TXT")), m_data);
    EXPECT_FALSE(is_phantom(info("DATA/M.TXT").size, info("DATA/M.TXT").packed));
    EXPECT_EQ(error_log(), "");

    // The catalog: only M.TXT's migrated state is gone; the copies stay.
    EXPECT_EQ(slurp(on_c("OVX/AVFH.RVK")), catalog_before);
    // Opened only now, so that this process reads what the engine wrote and does not hold the
    // catalogs while it runs.
    open_catalogs_here();
    FileRecord m, a;
    ASSERT_TRUE(read_file_record(find_dir_number("\\DATA"), "M.TXT", &m));
    // The low three bits held 4 while the file was migrated.
    EXPECT_EQ(m.state & 7, 0);
    ASSERT_TRUE(read_file_record(find_dir_number("\\DATA"), "A.TXT", &a));
    EXPECT_NE(a.save_chain, 0u);
    VolumeRecord v;
    ASSERT_TRUE(read_volume_named("ARCH-001", &v));
    // The run must have stamped the volume with the present time; ten minutes leave room for a
    // slow machine.
    EXPECT_GT(v.last_retrieve, time(nullptr) - 600);
    expect_sound();
}

TEST_F(Restore, AnOlderVersionIsRetrievedIntoAnotherDirectory)
{
    make('n');
    // The stamp picks the copy of set 1, dated 1 November 2026 (126 counts from 1900), over the
    // newer one of set 2. B.TXT has no stamp and takes its newest copy.
    commands("\\DATA\\A.TXT{11-01-126@10:00a}\r\n\\DATA\\B.TXT\r\n");
    // As typed: lower case, a closing backslash, a directory to be made.
    Outcome r = engine("// '/rf=c:\\old\\' C: '/cC:\\OVX\\COMMANDS'");
    ASSERT_EQ(r.status, 0) << r.out;
    // The source directory is not carried along: \DATA\A.TXT arrives as \OLD\A.TXT. The name typed
    // in lower case is made in upper case on the host.
    EXPECT_EQ(slurp(on_c("OLD/A.TXT")), a_old + "\n");
    EXPECT_EQ(info("OLD/A.TXT").packed, packed_of(2026, 11, 1, 10, 0, 0));
    EXPECT_EQ(slurp(on_c("OLD/B.TXT")), "bravo");
    // The files in their places are as they were.
    EXPECT_EQ(slurp(on_c("DATA/A.TXT")), "alpha, the version of December");
    expect_sound();
}

TEST_F(Restore, RetrievingElsewhereNeedsAllowRedirect)
{
    // The second 'n' is the redirect setting; the first is the overwrite setting and plays no part
    // in this refusal.
    make('n', 'n');
    commands("\\DATA\\A.TXT\r\n");
    Outcome r = engine("// '/rf=C:\\OLD' C: '/cC:\\OVX\\COMMANDS'");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("Allow Redirect:"), std::string::npos) << r.out;
    // The refusal comes before anything is made, the target directory included.
    EXPECT_FALSE(fs::exists(on_c("OLD")));
}

TEST_F(Restore, OverwriteFileInEachSetting)
{
    // A.TXT on disk is older than the copy asked for, B.TXT newer.
    const struct {
        char setting;
        const char* input;
        bool a_replaced;
        bool b_replaced;
    } cases[] = {
        {'a', "", true, true},
        {'n', "", false, false},
        {'o', "", true, false},
        {'p', "y\nn\n", true, false},
        {'p', "n\ny\n", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("setting ") + c.setting + " input " + c.input);
        // Each case needs untouched files and catalogs, so the fixture is taken down and set up
        // again inside the loop. The first round discards what the framework had set up, and the
        // framework's own TearDown() removes the last. No catalogs are opened in this process
        // here, so there is only the directory to clear.
        TearDown();
        SetUp();
        make(c.setting);
        std::ofstream(on_c("DATA/A.TXT"), std::ios::trunc) << "old on disk";
        // B.TXT is built read only. Without the write bit an ordinary user could not rewrite it,
        // and the engine would refuse it as read only before the overwrite setting had its say.
        fs::permissions(on_c("DATA/B.TXT"), fs::perms::owner_write, fs::perm_options::add);
        std::ofstream(on_c("DATA/B.TXT"), std::ios::trunc) << "new on disk";
        struct utimbuf older {1700000000, 1700000000};  // 2023: before every copy
        utime(on_c("DATA/A.TXT").c_str(), &older);
        // The list is dated 60 seconds back and this file 120, so it does not count as changed
        // since tagging. Were it newer than the list, 'a' would keep it and the first case would
        // fail.
        const time_t later = time(nullptr) - 120;  // after the copies, before the tags
        struct utimbuf newer {later, later};
        utime(on_c("DATA/B.TXT").c_str(), &newer);
        commands("\\DATA\\A.TXT\r\n\\DATA\\B.TXT\r\n");
        // The answers are used up in the order of the list: the first line is for A.TXT, the
        // second for B.TXT.
        Outcome r = restore_listed(c.input);
        // Keeping a file because of the setting or an answer is no failure, so even 'n', which
        // replaces nothing here, ends with 0.
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(slurp(on_c("DATA/A.TXT")), c.a_replaced ? a_new : "old on disk") << r.out;
        EXPECT_EQ(slurp(on_c("DATA/B.TXT")), c.b_replaced ? "bravo" : "new on disk") << r.out;
    }
}

TEST_F(Restore, AFlippedByteIsRefusedAndLogged)
{
    make('a');
    std::string tar = slurp(root + "/tapes/ARCH-001.tar");
    // The volume holds the contents as plain bytes, so the text can be searched for. The older
    // version also begins "alpha, the " but then differs, so this finds the copy of set 2.
    const std::size_t at = tar.find(a_new);
    ASSERT_NE(at, std::string::npos);
    // Turns the h of "alpha" into H. The length stays the same, so the size gives nothing away and
    // it takes the checksum to notice.
    tar[at + 3] ^= 0x20;
    std::ofstream(root + "/tapes/ARCH-001.tar", std::ios::binary | std::ios::trunc) << tar;
    std::ofstream(on_c("DATA/A.TXT"), std::ios::trunc) << "good on disk";
    struct utimbuf older {1700000000, 1700000000};
    // The old date puts the file before the tagging, and 'a' would replace it; only the bad copy
    // keeps it in place.
    utime(on_c("DATA/A.TXT").c_str(), &older);
    commands("\\DATA\\A.TXT\r\n\\DATA\\SUB\\D.TXT\r\n");
    fs::remove_all(on_c("DATA/SUB"));
    Outcome r = restore_listed();
    // One refused file makes the status 5 but does not end the run: D.TXT, listed after it, is
    // still restored from the same volume.
    EXPECT_EQ(r.status, 5) << r.out;
    EXPECT_NE(r.out.find("C:\\DATA\\A.TXT was not restored: its copy does not match its checksum"), std::string::npos)
        << r.out;
    EXPECT_EQ(slurp(on_c("DATA/A.TXT")), "good on disk");
    EXPECT_EQ(slurp(on_c("DATA/SUB/D.TXT")), "delta deep down");
    EXPECT_NE(error_log().find("OVX2DISK  Restore ARCH-001: C:\\DATA\\A.TXT was not restored: its copy does not match"),
              std::string::npos)
        << error_log();
    // No scratch file is left beside it.
    for (const auto& e : fs::directory_iterator(on_c("DATA")))
        EXPECT_EQ(e.path().filename().string().rfind(".~ovx", 0), std::string::npos) << e.path();
}

TEST_F(Restore, AReadOnlyPlaceAMissingVolumeAndAFileChangedSinceTagging)
{
    // This gives D.TXT a newer version in set 3, on ARCH-002. Its copy on ARCH-001 is of 5
    // November, another version, and so may not stand in for the one that is missing.
    make('a', 'y', "copy \\DATA\\SUB\\D.TXT save set=3 modified=2026-12-03T12:00 size=15\n");
    // B.TXT is read-only on the disk; A.TXT changed after the tags were
    // handed on; D.TXT's only copy is on a volume the library does not hold.
    fs::remove_all(on_c("DATA/SUB"));
    // Written with the present time, hence after the list, which commands() dates a minute back.
    // Even 'a' does not replace such a file.
    std::ofstream(on_c("DATA/A.TXT"), std::ios::trunc) << "edited after tagging";
    commands("\\DATA\\B.TXT\r\n\\DATA\\A.TXT\r\n\\DATA\\SUB\\D.TXT\r\n");
    Outcome r = restore_listed();
    EXPECT_EQ(r.status, 5) << r.out;
    // 'a' does not override the read-only attribute either.
    EXPECT_NE(r.out.find("C:\\DATA\\B.TXT is read only or locked"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("C:\\DATA\\A.TXT changed on the disk since it was tagged"), std::string::npos) << r.out;
    EXPECT_EQ(slurp(on_c("DATA/A.TXT")), "edited after tagging");
    EXPECT_EQ(slurp(on_c("DATA/B.TXT")), "bravo");
    const std::string log = error_log();
    EXPECT_NE(log.find("B.TXT is read only or locked"), std::string::npos) << log;
    EXPECT_NE(log.find("A.TXT changed on the disk since it was tagged"), std::string::npos) << log;
    EXPECT_NE(log.find("Restore ARCH-002: volume ARCH-002 is not in the tape library"), std::string::npos) << log;
    EXPECT_NE(log.find("C:\\DATA\\SUB\\D.TXT is not restored: volume ARCH-002 is missing"), std::string::npos) << log;
    // The older version on ARCH-001 was not put there in place of the missing one.
    EXPECT_FALSE(fs::exists(on_c("DATA/SUB/D.TXT")));
    expect_sound();
}

TEST_F(Restore, SavedCopiesNeedTheSavePassword)
{
    make('a');
    open_catalogs_here();
    // The record holds the scrambled form; the engine is given the plain text on its input.
    scramble_password("Secret1", config_record().save_password, password_size);
    ASSERT_TRUE(save_configuration(status_done));
    // The engine is another process and needs the catalogs and the lock file released before it
    // starts. The opened flag stays set, so TearDown() calls both closing functions once more.
    close_catalogs();
    close_lock_file();
    std::ofstream(on_c("DATA/A.TXT"), std::ios::trunc) << "on disk";
    struct utimbuf older {1700000000, 1700000000};
    utime(on_c("DATA/A.TXT").c_str(), &older);
    commands("\\DATA\\A.TXT\r\n");
    Outcome r = restore_listed("wrong\n");
    // A wrong password has a status of its own, 4, and the file on the disk is not touched.
    EXPECT_EQ(r.status, 4) << r.out;
    EXPECT_NE(r.out.find("wrong password"), std::string::npos) << r.out;
    EXPECT_EQ(slurp(on_c("DATA/A.TXT")), "on disk");
    // The same list serves again, so the refused run must have left it in place.
    r = restore_listed("Secret1\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(slurp(on_c("DATA/A.TXT")), a_new);
}

TEST_F(Restore, TheCatalogsAreNeverRestoredOverButMayBeRetrievedElsewhere)
{
    // A copy of the Workstation Catalog, as an engine that archived the
    // catalog directory would have left it.
    build(description('a', 'y', "copy \\OVX\\ASDB.RVK save set=2 modified=2026-11-01T09:00 size=5\n"));
    // Takes the place of make(), whose members do not include this copy. The five bytes of "stale"
    // match the size=5 of the added line, so nothing but the path is left as a reason to refuse
    // it.
    write_volume("ARCH-001", {{"C:\\OVX\\ASDB.RVK", 2, "stale", packed_of(2026, 11, 1, 9, 0, 0), DA_ARCHIVE}});
    const std::string catalog = slurp(on_c("OVX/ASDB.RVK"));
    commands("\\OVX\\ASDB.RVK\r\n");
    Outcome r = restore_listed();
    // The overwrite setting is 'a' here, so the refusal is the catalog directory's own rule and
    // not a matter of settings.
    EXPECT_NE(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("catalog directory"), std::string::npos) << r.out;
    EXPECT_NE(error_log().find("catalog directory"), std::string::npos);
    // Compared with the bytes read before the run: a refused restore leaves the catalog exactly as
    // it was.
    EXPECT_EQ(slurp(on_c("OVX/ASDB.RVK")), catalog);
    // The same list with another target: the rule guards the place written to, not the file that
    // is read.
    r = engine("// '/rf=C:\\KEPT' C: '/cC:\\OVX\\COMMANDS'");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(slurp(on_c("KEPT/ASDB.RVK")), "stale");
    expect_sound();
}
