// ovx2tape and dedidid run as the shell runs them, on a workstation that
// ovxcat builds: the volume read back with tar, the catalogs with the catalog
// layer and ovxcat check.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/catalog_state.h"
#include "catalog/config_password.h"
#include "catalog/dir_numbers.h"
#include "catalog/file_copies.h"
#include "catalog/journal_records.h"
#include "common/run_command.h"
#include "engines/common/engine_workstation.h"
#include "engines/viduzed/journal_tape.h"
#include "platform/dos/disk.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/dos_time.h"
#include "platform/dos/drives.h"
#include "platform/isam/isam.h"
#include "shell/messages.h"

namespace fs = std::filesystem;

namespace {

// Runs each test against a new workstation in its own temporary directory, alternating between
// engine processes started through the shell and catalog reads made inside the test process. The
// two sides meet only in the files on disk, so the fixture closes its catalogs before an engine
// starts and opens them again when a record is next wanted. A typical test writes a list of DOS
// paths, runs the tape engine on it, then compares exit status, output, archive members and
// catalog records. File sets are numbered from 1 in a new catalog, so the set numbers expected
// depend on the order of the runs within a test.
std::string build_dir() { return std::getenv("OVX_BUILD"); }

// The two fields of a copy record that the tests compare. The defaulted equality lets a whole
// chain be checked as a vector, order included.
struct Copy {
    std::int16_t set;
    std::int32_t modified;
    bool operator==(const Copy&) const = default;
};

// gtest makes a new object for each test, so no catalog, volume or configuration carries over from
// one test to the next.
class EngineRun : public ::testing::Test {
protected:
    void SetUp() override {
        // A writable array, because mkdtemp puts the unique name into it in place.
        char templ[] = "/tmp/ovx-engines-XXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        dir = templ;
        Outcome b = run(ovxcat() + " build " + std::string(std::getenv("OVX_SOURCE")) +
                        "/tests/engines/engines.fixture " + dir + "/ws");
        ASSERT_EQ(b.status, 0) << b.out;
        // The first line the build prints is the drive map, handed on unchanged as OVX_DRIVES and
        // to dos_set_drives.
        drives = b.out.substr(0, b.out.find('\n'));
        // Only named here, not created: a test that prepares a volume before any engine has run
        // makes the directory itself.
        tapes = dir + "/tapes";
    }
    // gtest calls this after a failed assertion too, when the catalogs may never have been opened;
    // close_catalog then does nothing.
    void TearDown() override {
        close_catalog();
        fs::remove_all(dir);
    }

    // The engine in the fixture's drive C, as command.bat starts it.
    // input: what standard input gives (nothing when empty).
    Outcome engine(const std::string& line, const std::string& input = "") {
        // The engine must find what this process stored, and the next open_catalog must read what
        // the engine wrote, so nothing stays open across the run.
        close_catalog();
        // Written even when empty, so that an engine asking a question meets end of file instead
        // of waiting at the terminal.
        std::ofstream(dir + "/input") << input;
        return run("cd " + dir + "/ws/c && OVX_DRIVES='" + drives + "' OVX_TAPES='" + tapes + "' " + build_dir() +
                   "/" + line + " <" + dir + "/input");
    }
    // The switches go to the shell as they stand. Tests put the /c argument in single quotes so
    // that the backslashes of C:\OVX\COMMANDS survive.
    Outcome tape(const std::string& switches, const std::string& input = "") {
        return engine("ovx2tape // " + switches, input);
    }
    // Changes the configuration as the configuration form stores it.
    template <class F>
    void configure(F change) {
        // The callback edits the shared in-memory record by reference; save_configuration then
        // stores it, and the close leaves it on disk for the next engine.
        open_catalog();
        change(config_record());
        ASSERT_TRUE(save_configuration(status_done));
        close_catalog();
    }
    // Replaces the whole command file, one path to a line, ended by CR LF. The paths carry no
    // drive, as the C: in the switches gives it.
    void commands(const std::vector<std::string>& paths) {
        std::ofstream out(dir + "/ws/c/OVX/COMMANDS", std::ios::binary);
        for (const std::string& p : paths) out << p << "\r\n";
    }
    // A path below drive C's host directory, with forward slashes, for checks that go round the
    // DOS layer.
    std::string host(const std::string& rel) { return dir + "/ws/c/" + rel; }

    // The members tar lists, after the label.
    std::vector<std::string> members(const std::string& volume = "ARCH1-001") {
        // Archive order and repeats are kept, so a file written to the volume twice is listed
        // twice. The status check is an EXPECT because gtest's fatal assertions need a function
        // that returns void.
        Outcome t = run("tar -tf " + tapes + "/" + volume + ".tar");
        EXPECT_EQ(t.status, 0) << t.out;
        std::vector<std::string> out;
        std::istringstream in(t.out);
        for (std::string line; std::getline(in, line);)
            if (line != "VOLUME.LBL") out.push_back(line);
        return out;
    }

    // Closes first, so that the check reads finished files. The path is left unquoted for the
    // shell to expand *.RVK to every catalog.
    void expect_sound() {
        close_catalog();
        Outcome c = run(ovxcat() + " check " + dir + "/ws/c/OVX/*.RVK");
        EXPECT_EQ(c.status, 0) << c.out;
    }

    // The catalogs of drive C, opened in this process as the program opens them.
    void open_catalog() {
        // Callers need not know whether the catalogs are open: record() and stat_of() both come
        // through here, and a second call costs nothing.
        if (open) return;
        // Starts from an empty state, so nothing remembered from before an engine run hides what
        // that run changed. The drives, the record layer and the catalog directory must then be
        // set before open_catalogs can find its files.
        catalog_state() = CatalogState();
        forward_storage_messages();
        std::string error;
        ASSERT_EQ(dos_set_drives(drives.c_str(), &error), 0) << error;
        ASSERT_EQ(isam_init(6, 32, 4), 0);
        ASSERT_EQ(select_drive(3), 0);
        ASSERT_TRUE(set_catalog_dir("C:\\OVX"));
        open_catalogs();
        // Set last, so the flag is true only when every step above has succeeded.
        open = true;
    }
    // The reverse of opening: the catalogs are closed while the record layer beneath them still
    // runs.
    void close_catalog() {
        if (!open) return;
        close_catalogs();
        isam_stop();
        open = false;
    }
    // Looks up in two steps: the directory path gives a number, and that number with the name
    // gives the record. The catalogs stay open, so the chain heads in the result can be followed
    // at once.
    FileRecord record(const char* dir_path, const char* name) {
        open_catalog();
        FileRecord r;
        std::uint16_t n = 0;
        EXPECT_TRUE(find_dir_entry(dir_path, &n)) << dir_path;
        EXPECT_TRUE(read_file_record(n, name, &r)) << name;
        return r;
    }
    // Follows the links from the head, newest copy first: saves into set 1 and then set 2 give {2,
    // ...}, {1, ...}. The catalogs must already be open, which record() sees to.
    std::vector<Copy> chain(std::uint32_t head) {
        std::vector<Copy> out;
        CopyChain walk(head);
        CopyRecord c;
        while (walk.next(&c)) out.push_back({c.file_set, c.modified});
        return out;
    }
    // Opens the catalogs for the drive map set along with them, which dos_stat needs to turn C:
    // into a host directory.
    DosStat stat_of(const char* dos_path) {
        open_catalog();
        DosStat st;
        EXPECT_EQ(dos_stat(dos_path, &st), 0) << dos_path;
        return st;
    }

    std::string dir, drives, tapes;
    bool open = false;
};

// The total of 25000 bytes is A.TXT with 1000, B.TXT with 20000 and D.TXT with the remaining 4000.
// The same figure must appear in the engine's output, the file set and the volume's permanent
// saves.
TEST_F(EngineRun, ThreeTaggedFilesSavedAreExactlyWhatTheVolumeAndTheCatalogHold) {
    commands({"\\DOCS\\A.TXT", "\\DOCS\\B.TXT", "\\D.TXT"});
    Outcome r = tape("/ss C: '/cC:\\OVX\\COMMANDS'");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("Save: 3 files, 25000 bytes"), std::string::npos) << r.out;
    EXPECT_EQ(members(), (std::vector<std::string>{"C/DOCS/A.TXT", "C/DOCS/B.TXT", "C/D.TXT"}));

    FileRecord b = record("\\DOCS", "B.TXT");
    const DosStat st = stat_of("C:\\DOCS\\B.TXT");
    EXPECT_EQ(chain(b.save_chain), (std::vector<Copy>{{1, static_cast<std::int32_t>(st.mtime)}}));
    EXPECT_EQ(b.last_save, st.mtime);
    EXPECT_EQ(b.save_copies, 1);
    EXPECT_EQ(b.save_slots, 1);
    CopyRecord copy;
    ASSERT_TRUE(newest_copy(b.save_chain, &copy));
    EXPECT_EQ(copy.attributes, 1);  // read-only
    EXPECT_EQ(copy.size, 20000u);
    FileSetRecord set;
    ASSERT_TRUE(read_file_set(1, &set));
    EXPECT_EQ(set.files, 3);
    EXPECT_EQ(set.size, 25000u);
    EXPECT_STREQ(set.name, "SAVE0001");
    EXPECT_STREQ(set.volume, "ARCH1-001");
    EXPECT_EQ(set.type, 10);  // "S.Save"
    EXPECT_TRUE(volume_contents_exists({1, 1, drive_record().number}));
    VolumeRecord v;
    ASSERT_TRUE(read_volume_named("ARCH1-001", &v));
    EXPECT_EQ(v.permanent_saves, 25000u);
    // The run must leave the configuration's status at done.
    EXPECT_EQ(config_record().status, status_done);
    expect_sound();
}

TEST_F(EngineRun, CheckpointThenSavesGiveTheHistoryCasesChains) {
    commands({"\\DOCS\\A.TXT"});
    ASSERT_EQ(tape("/ss C: '/cC:\\OVX\\COMMANDS'").status, 0);
    // A blank second volume mounted: the engine labels it on first use.
    std::ofstream(dir + "/tapes/ARCH1-002.tar");
    // MOUNTED names the volume in use. The change is needed because a file already saved on a
    // volume is not saved onto it again.
    std::ofstream(dir + "/tapes/MOUNTED") << "ARCH1-002\n";
    ASSERT_EQ(tape("/ss C: '/cC:\\OVX\\COMMANDS'").status, 0);
    const std::int32_t v1 = static_cast<std::int32_t>(stat_of("C:\\DOCS\\A.TXT").mtime);
    close_catalog();
    // A newer version, then the whole drive's checkpoint.
    fs::last_write_time(host("DOCS/A.TXT"), fs::file_time_type::clock::now());
    Outcome r = tape("/fc C:");
    ASSERT_EQ(r.status, 0) << r.out;
    const std::int32_t v2 = static_cast<std::int32_t>(stat_of("C:\\DOCS\\A.TXT").mtime);
    // With equal times the chain checks below could not tell the old version from the new one.
    ASSERT_NE(v1, v2);
    FileRecord a = record("\\DOCS", "A.TXT");
    // The checkpoint goes on a chain of its own, so the save chain still holds only the two copies
    // of the old version.
    EXPECT_EQ(chain(a.save_chain), (std::vector<Copy>{{2, v1}, {1, v1}}));
    EXPECT_EQ(chain(a.checkpoint_chain), (std::vector<Copy>{{3, v2}}));
    EXPECT_EQ(a.save_copies, 2);
    // The slots are bits that follow the volume: saves on the first and second volumes give 1 + 2
    // = 3, while the one checkpoint, on the second volume, gives 2.
    EXPECT_EQ(a.save_slots, 0x3);
    EXPECT_EQ(a.checkpoint_slots, 0x2);
    EXPECT_GE(a.last_checkpoint, a.last_save);  // the file list shows "C"
    FileSetRecord ckpt;
    ASSERT_TRUE(read_file_set(3, &ckpt));
    EXPECT_EQ(ckpt.type, 4);
    EXPECT_STREQ(ckpt.name, "CKPT0003");
    // The checkpoint took every file the rules make due, and neither the one
    // kept out nor the catalogs, which change while it runs.
    std::vector<std::string> second = members("ARCH1-002");
    // Skips the first member, the A.TXT saved here before the checkpoint. A set is compared
    // because the order in which the drive is walked does not matter.
    EXPECT_EQ(std::set<std::string>(second.begin() + 1, second.end()),
              (std::set<std::string>{"C/DOCS/A.TXT", "C/DOCS/B.TXT", "C/DOCS/OLD/C.TXT", "C/D.TXT"}));
    expect_sound();
}

// Of the three files asked for, one can be migrated, one does not exist and one has a rule against
// archiving. Each of the last two must be named in the log with its reason.
TEST_F(EngineRun, MigrateLeavesAPhantomOnlyForTheFilesItCopied) {
    commands({"\\DOCS\\A.TXT", "\\DOCS\\GONE.TXT", "\\SCRATCH.TMP"});
    Outcome r = tape("/sm C: '/cC:\\OVX\\COMMANDS'");
    EXPECT_EQ(r.status, 5) << r.out;  // done, with files left out
    EXPECT_EQ(members(), (std::vector<std::string>{"C/DOCS/A.TXT"}));
    const DosStat a = stat_of("C:\\DOCS\\A.TXT");
    EXPECT_TRUE(is_phantom(a.size, a.packed));
    const DosStat tmp = stat_of("C:\\SCRATCH.TMP");
    EXPECT_EQ(tmp.size, 50u);
    FileRecord rec = record("\\DOCS", "A.TXT");
    EXPECT_EQ(file_state_value(rec), file_state_migrated);
    CopyRecord copy;
    ASSERT_TRUE(newest_copy(rec.save_chain, &copy));
    // The copy record keeps the real size of 1000 bytes, although the file on disk is now a
    // phantom.
    EXPECT_EQ(copy.size, 1000u);
    std::ifstream log(host("OVX/ERROR.LOG"));
    std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("C:\\DOCS\\GONE.TXT: the file is gone"), std::string::npos) << text;
    EXPECT_NE(text.find("C:\\SCRATCH.TMP: its archive rule says Never"), std::string::npos) << text;
    close_catalog();

    // A phantom is no file to copy again, and asked for by name it is refused.
    commands({"\\DOCS\\A.TXT"});
    EXPECT_EQ(tape("/ss C: '/cC:\\OVX\\COMMANDS'").status, 5);
    // Still one member, so the refused request added nothing to the volume.
    EXPECT_EQ(members().size(), 1u);
    expect_sound();
}

TEST_F(EngineRun, OnlyASaveOrAMigrationMarksItsFilesArchived) {
    // The switch, the file, whether it is "modified since it was last
    // archived" afterwards.
    const struct {
        const char* action;
        const char* path;
        bool archive;
    } cases[] = {
        {"/sc", "\\DOCS\\A.TXT", true},
        {"/sx", "\\DOCS\\A.TXT", true},
        {"/ss", "\\DOCS\\B.TXT", false},  // read-only, and stays so
        {"/ss", "\\DOCS\\A.TXT", false},
        {"/sm", "\\D.TXT", false},          // its phantom
    };
    // The cases share one workstation and their order matters: A.TXT goes through /sc and /sx
    // while still marked modified, and only then through /ss, which clears the mark.
    for (const auto& c : cases) {
        commands({c.path});
        Outcome r = tape(std::string(c.action) + " C: '/cC:\\OVX\\COMMANDS'");
        ASSERT_EQ(r.status, 0) << c.action << " " << c.path << ": " << r.out;
        const DosStat st = stat_of((std::string("C:") + c.path).c_str());
        EXPECT_EQ((st.attributes & DA_ARCHIVE) != 0, c.archive) << c.action << " " << c.path;
    }
    EXPECT_NE(stat_of("C:\\DOCS\\B.TXT").attributes & DA_READONLY, 0);
    EXPECT_TRUE(is_phantom(stat_of("C:\\D.TXT").size, stat_of("C:\\D.TXT").packed));
    // Looks at what is kept with the host file itself: the archived mark was stored even though
    // B.TXT is read-only.
    HostDosInfo info;
    ASSERT_EQ(host_dos_info(host("DOCS/B.TXT").c_str(), &info), 0);
    EXPECT_TRUE(info.has_archived);
    // Changed after its save, the file is modified again.
    close_catalog();
    std::ofstream(host("DOCS/A.TXT"), std::ios::app) << "more";
    EXPECT_NE(stat_of("C:\\DOCS\\A.TXT").attributes & DA_ARCHIVE, 0);
    expect_sound();
}

TEST_F(EngineRun, WithoutLeavePhantomAMigratedFileIsRemoved) {
    configure([](ConfigRecord& c) { c.leave_phantom = 'n'; });
    commands({"\\DOCS\\B.TXT"});  // read-only, so its attribute is lifted to remove it
    ASSERT_EQ(tape("/sm C: '/cC:\\OVX\\COMMANDS'").status, 0);
    EXPECT_FALSE(fs::exists(host("DOCS/B.TXT")));
    // With the file gone from the disk, the catalog record alone still says that it was migrated.
    EXPECT_EQ(file_state_value(record("\\DOCS", "B.TXT")), file_state_migrated);
    expect_sound();
}

TEST_F(EngineRun, TheSavePasswordIsAskedAndAWrongOneWritesNothing) {
    configure([](ConfigRecord& c) { scramble_password("SECRET", c.save_password, password_size); });
    commands({"\\D.TXT"});
    EXPECT_EQ(tape("/ss C: '/cC:\\OVX\\COMMANDS'", "WRONG\n").status, 4);
    EXPECT_EQ(tape("/ss C: '/cC:\\OVX\\COMMANDS'").status, 4);  // no answer at all
    // Must come before the runs below, which succeed and create this volume.
    EXPECT_FALSE(fs::exists(tapes + "/ARCH1-001.tar"));
    // A checkpoint needs the other password, which is not set.
    EXPECT_EQ(tape("/sc C: '/cC:\\OVX\\COMMANDS'").status, 0);
    EXPECT_EQ(tape("/ss C: '/cC:\\OVX\\COMMANDS'", "SECRET\n").status, 0);
    // D.TXT appears twice, once from the checkpoint and once from the save with the right
    // password; the two refused saves added nothing.
    EXPECT_EQ(members(), (std::vector<std::string>{"C/D.TXT", "C/D.TXT"}));
}

// The listing and the save that follows must agree on four files. Their 25300 bytes are the 25000
// of A, B and D plus 300 for C.TXT.
TEST_F(EngineRun, WhatsNextListsWhatTheSaveThenWrites) {
    Outcome next = engine("dedidid //");
    ASSERT_EQ(next.status, 0) << next.out;
    EXPECT_NE(next.out.find("What's Next: the next automatic run starts"), std::string::npos) << next.out;
    EXPECT_NE(next.out.find("Save              4 files"), std::string::npos) << next.out;
    EXPECT_NE(next.out.find("C:\\DOCS\\OLD\\C.TXT"), std::string::npos) << next.out;
    EXPECT_EQ(next.out.find("SCRATCH.TMP"), std::string::npos) << next.out;
    EXPECT_FALSE(fs::exists(tapes + "/MOUNTED"));  // it changed nothing
    Outcome r = tape("/fs C:");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("Save: 4 files, 25300 bytes"), std::string::npos) << r.out;
    // Saved once of two "Save Copies:", but not twice onto one volume.
    EXPECT_NE(tape("/fs C:").out.find("Save: 0 files"), std::string::npos);
    expect_sound();
}

TEST_F(EngineRun, JournalTapeRebuildsTheSetsTheCatalogLacksOnce) {
    commands({"\\DOCS\\A.TXT", "\\DOCS\\B.TXT", "\\D.TXT"});
    ASSERT_EQ(tape("/ss C: '/cC:\\OVX\\COMMANDS'").status, 0);
    ASSERT_EQ(tape("/fc C:").status, 0);
    // Taken before the workstation is removed, to compare with the time that comes back from the
    // volume.
    const std::int32_t a_time = static_cast<std::int32_t>(stat_of("C:\\DOCS\\A.TXT").mtime);
    close_catalog();
    // The same workstation made again: its catalogs know no set of the volume.
    fs::remove_all(dir + "/ws");
    // Built in the same place, so the drive map from SetUp still holds. The volumes lie outside ws
    // and survive the removal.
    ASSERT_EQ(run(ovxcat() + " build " + std::string(std::getenv("OVX_SOURCE")) + "/tests/engines/engines.fixture " +
                  dir + "/ws").status, 0);

    // Runs the journal inside this process, so the environment and current directory that engine()
    // gives a child are set by hand. The fixture's catalogs must be closed beforehand, and the
    // record layer is stopped at the end so that open_catalog can start it again.
    auto journal = [&] {
        char back[4096];
        ASSERT_NE(getcwd(back, sizeof back), nullptr);
        setenv("OVX_DRIVES", drives.c_str(), 1);
        setenv("OVX_TAPES", tapes.c_str(), 1);
        ASSERT_EQ(chdir((dir + "/ws/c").c_str()), 0);
        std::string error;
        ASSERT_EQ(open_engine_workstation("viduzed", 0, &error), 0) << error;
        ASSERT_EQ(lock_engine_workstation(&error), 0) << error;
        EngineArgs args;
        args.quiet = true;
        EXPECT_EQ(journal_tape(args), 0);
        close_engine_workstation();
        isam_stop();
        ASSERT_EQ(chdir(back), 0);
    };
    journal();
    FileSetRecord save, checkpoint;
    open_catalog();
    ASSERT_TRUE(read_file_set(1, &save));
    EXPECT_EQ(save.files, 3);
    EXPECT_EQ(save.type, 10);
    EXPECT_STREQ(save.name, "SAVE0001");
    EXPECT_STREQ(save.volume, "ARCH1-001");
    ASSERT_TRUE(read_file_set(2, &checkpoint));
    EXPECT_EQ(checkpoint.type, 4);
    EXPECT_STREQ(checkpoint.name, "CKPT0002");
    FileRecord a = record("\\DOCS", "A.TXT");
    // Set number and modification time both come back from the volume exactly as the first
    // workstation recorded them.
    EXPECT_EQ(chain(a.save_chain), (std::vector<Copy>{{1, a_time}}));
    EXPECT_EQ(a.checkpoint_chain, 0u);  // saved, so the checkpoint left it
    FileRecord c = record("\\DOCS\\OLD", "C.TXT");
    EXPECT_EQ(chain(c.checkpoint_chain).size(), 1u);
    EXPECT_EQ(chain(c.checkpoint_chain)[0].set, 2);
    std::vector<VolumeContents> contents;
    read_volume_contents(&contents);
    // One entry for each of the two sets on the volume.
    EXPECT_EQ(contents.size(), 2u);
    close_catalog();

    journal();  // nothing is missing now
    open_catalog();
    // The vector still holds the two earlier entries, so a size of 2 also relies on the call
    // replacing its contents, not adding to them.
    read_volume_contents(&contents);
    EXPECT_EQ(contents.size(), 2u);
    FileSetRecord none;
    EXPECT_FALSE(read_file_set(3, &none));
    expect_sound();
}

// The automatic run's sets have types of their own, 5 and 9, where the same work asked for by
// switch gives 4 and 10. The checkpoint comes first and so takes set number 1.
TEST_F(EngineRun, TheAutomaticRunCheckpointsThenSavesAndAnExportCountsNoSave) {
    Outcome r = tape("/a");
    ASSERT_EQ(r.status, 0) << r.out;
    FileSetRecord checkpoint, save;
    open_catalog();
    ASSERT_TRUE(read_file_set(1, &checkpoint));
    ASSERT_TRUE(read_file_set(2, &save));
    EXPECT_EQ(checkpoint.type, 5);  // "I.Ckpt"
    EXPECT_EQ(save.type, 9);        // "I.Save"
    EXPECT_EQ(save.files, 4);       // the catalog files take checkpoints only
    FileRecord d = record("\\", "D.TXT");
    EXPECT_EQ(chain(d.checkpoint_chain).size(), 1u);
    EXPECT_EQ(d.save_copies, 1);
    close_catalog();

    commands({"\\D.TXT"});
    ASSERT_EQ(tape("/sx C: '/cC:\\OVX\\COMMANDS'").status, 0);
    FileSetRecord exported;
    open_catalog();
    ASSERT_TRUE(read_file_set(3, &exported));
    EXPECT_STREQ(exported.name, "CXPT0003");
    d = record("\\", "D.TXT");
    // An export is entered on the checkpoint chain, which grows from one copy to two, while the
    // count of saves stays at 1.
    EXPECT_EQ(chain(d.checkpoint_chain).size(), 2u);
    EXPECT_EQ(d.save_copies, 1);
    expect_sound();
}

TEST_F(EngineRun, AVolumeOfAnotherFormatIsLeftAsItIsAndNothingIsRecorded) {
    fs::create_directories(tapes);
    std::ofstream(tapes + "/ARCH1-001.tar") << "not a tape at all\n";
    // Names the foreign file as the mounted volume, so the engine has to meet it.
    std::ofstream(tapes + "/MOUNTED") << "ARCH1-001\n";
    commands({"\\D.TXT"});
    Outcome r = tape("/ss C: '/cC:\\OVX\\COMMANDS'");
    EXPECT_EQ(r.status, 1) << r.out;
    // The text written above is 17 characters and a newline, so 18 bytes means the file was
    // neither labelled nor extended.
    EXPECT_EQ(fs::file_size(tapes + "/ARCH1-001.tar"), 18u);
    open_catalog();
    FileSetRecord none;
    EXPECT_FALSE(read_file_set(1, &none));
    expect_sound();
}

// Status 2 is for lines that cannot be understood: an unknown action, or /ss without its command
// file. Status 1 is for well-formed lines naming a command file or drive that does not exist.
TEST_F(EngineRun, BadCommandLinesAndAMissingCommandFileChangeNothing) {
    const struct {
        const char* line;
        int status;
    } cases[] = {
        {"ovx2tape // /zz C:", 2},
        {"ovx2tape // /ss C:", 2},
        {"ovx2tape // /ss C: '/cC:\\OVX\\NOSUCH'", 1},
        {"ovx2tape // /fs Q:", 1},
    };
    for (const auto& c : cases) {
        Outcome r = engine(c.line);
        EXPECT_EQ(r.status, c.status) << c.line << "\n" << r.out;
    }
    EXPECT_EQ(engine("ovx2tape --help").status, 0);
    EXPECT_FALSE(fs::exists(tapes + "/ARCH1-001.tar"));
    expect_sound();
}

}  // namespace
