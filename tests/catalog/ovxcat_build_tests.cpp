// ovxcat build: descriptions with an error are refused with their line and
// leave nothing behind; a good one gives catalogs that ovxcat check finds
// sound and that the catalog layer opens.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/run_command.h"

namespace fs = std::filesystem;

namespace {

const char* good_head =
    "workstation C\n"
    "tape TAPE01 number=1 slot=1 capacity=250M\n"
    "drive C\n"
    "label DATADISK\n"
    "file DOCS/A.TXT size=100 date=1995-03-01 time=10:00\n"
    "history\n"
    "fileset 1 name=SAVE0001 volume=TAPE01 type=8\n";

class OvxcatBuild : public ::testing::Test {
protected:
    void SetUp() override {
        char templ[] = "/tmp/ovxcat-build-XXXXXX";
        // mkdtemp writes the chosen name over the six X's, which is why templ is a writable array
        // and is copied to dir only afterwards.
        ASSERT_NE(mkdtemp(templ), nullptr);
        dir = templ;
    }
    void TearDown() override { fs::remove_all(dir); }
    // Does not create out itself, so a test can tell from its existence whether the tool left
    // anything there.
    Outcome build(const std::string& text) {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the tool reads it.
        std::ofstream(dir + "/w.fixture") << text;
        return run(ovxcat() + " build " + dir + "/w.fixture " + dir + "/out");
    }
    std::string dir;
};

}  // namespace

TEST_F(OvxcatBuild, RefusesADescriptionWithAnError) {
    const struct {
        std::string text;
        const char* where;  // "line N: ..." expected in the message
    } cases[] = {
        {"colour blue\n", "line 1: unknown statement"},
        {"workstation C\ntape T1 number=1\ndrive C\n", "line 2: tape needs number= and slot="},
        {"workstation C\ndrive C\nrule \\ *.* change change change\n", "line 3: \"rule\" before \"history\""},
        {std::string(good_head) + "fileset 2 name=X volume=NOTAPE\n", "line 8: fileset on unknown tape"},
        {std::string(good_head) + "copy \\DOCS\\A.TXT save set=9\n", "line 8: copy in unknown fileset 9"},
        {std::string(good_head) + "copy \\DOCS\\GONE.TXT save set=1\n", "line 8: copy of \\DOCS\\GONE.TXT needs"},
        {std::string(good_head) + "rule \\DOCS *.* change sometimes never\n", "line 8: bad rule value"},
        {std::string(good_head) + "record \\DOCS\\A.TXT access=1995-13-01\n", "line 8: bad record option"},
        {std::string(good_head) + "record \\DOCS\\B.TXT\nrecord \\DOCS\\B.TXT\n", "line 9: record \\DOCS\\B.TXT given twice"},
        {std::string(good_head) + "rule \\NOT A DIR *.* change change change\n", "line 8: rule needs"},
        {std::string(good_head) + "file DOCS/B.TXT size=12Q\n", "line 8:"},  // the disk side's own grammar
        {"workstation D\ndrive C\n", "line 1: \"workstation\" must name one of the drives"},
        {"workstation C\ndrive C\nhistory protect=1\ndrive D\nhistory protect=1\n", "line 4: protection number 1"},
        {"workstation C\ncontents T1 set=1 drive=C\ndrive C\nhistory\n", "line 2: contents names tape T1"},
        {"workstation C\ntape T1 number=1 slot=1\ncontents T1 set=1\ndrive C\n", "line 3: contents needs"},
        {"workstation C\ntape T1 number=1 slot=1\ncontents T1 set=1 drive=E\ndrive C\nhistory\n",
         "line 3: contents names drive E, which has no Archive History"},
    };
    for (const auto& c : cases) {
        Outcome r = build(c.text);
        EXPECT_EQ(r.status, 1) << c.text;
        // The cases share one directory, so an out left by an earlier case could also give status
        // 1; the message shows that the refusal came from this text.
        EXPECT_NE(r.out.find(c.where), std::string::npos) << r.out;
        EXPECT_FALSE(fs::exists(dir + "/out")) << c.text;
        // A partly built tree would carry .building in its name and lie next to out, so the parent
        // directory is searched.
        for (const auto& e : fs::directory_iterator(dir))
            EXPECT_EQ(e.path().filename().string().find(".building"), std::string::npos) << e.path();
    }
}

// good_head has no error of its own, so the refusal can come only from the out directory that
// already exists; what was in it must survive.
TEST_F(OvxcatBuild, RefusesAnOccupiedTarget) {
    fs::create_directories(dir + "/out/something");
    Outcome r = build(good_head);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(fs::exists(dir + "/out/something"));
}

TEST_F(OvxcatBuild, RepositoryFixtureIsSound) {
    // The environment variable OVX_SOURCE must be set to the root of the source tree before this
    // test runs.
    std::string fixture = std::string(std::getenv("OVX_SOURCE")) + "/tests/fixtures/workstation.fixture";
    Outcome r = run(ovxcat() + " build " + fixture + " " + dir + "/out");
    ASSERT_EQ(r.status, 0) << r.out;
    // The tool reports where a drive went as letter=directory, with the letter in lower case in
    // the path.
    EXPECT_NE(r.out.find("C=" + dir + "/out/c"), std::string::npos) << r.out;
    std::string files;
    // Gathers the catalogs of all drives that have an OVX directory; each name is added with a
    // space in front, so the list can follow "check" directly.
    for (const auto& drive : fs::directory_iterator(dir + "/out"))
        if (fs::exists(drive.path() / "OVX"))
            for (const auto& f : fs::directory_iterator(drive.path() / "OVX"))
                if (f.path().extension() == ".RVK") files += " " + f.path().string();  // not the error log
    Outcome check = run(ovxcat() + " check" + files);
    EXPECT_EQ(check.status, 0) << check.out;
    // A sound set of catalogs is reported by silence, so any output at all is a failure.
    EXPECT_EQ(check.out, "");
}

namespace {

// The same file is saved twice, once with its own 100 bytes and once as an older copy of 90, so
// the dump of file set 1 must show 2 files and 190 bytes.
const char* small_workstation =
    "workstation C\n"
    "tape TAPE01 number=1 slot=1 capacity=250M\n"
    "drive C\n"
    "label DATADISK\n"
    "file DOCS/A.TXT size=100 date=1995-03-01 time=10:00\n"
    "history\n"
    "rule \\DOCS *.TXT change after:1d every:2w\n"
    "fileset 1 name=SAVE0001 volume=TAPE01 type=8\n"
    "copy \\DOCS\\A.TXT save set=1\n"
    "copy \\DOCS\\A.TXT save set=1 modified=1994-01-01 size=90\n";

// Overwrites bytes in place. Opening for both reading and writing keeps the rest of the file,
// where opening for writing alone would empty it.
void patch(const std::string& file, long offset, const std::vector<std::uint8_t>& bytes) {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(offset);
    for (std::uint8_t b : bytes) f.put(static_cast<char>(b));
}

}  // namespace

TEST_F(OvxcatBuild, DumpShowsWhatRecordsMean) {
    ASSERT_EQ(build(small_workstation).status, 0);
    std::string ovx = dir + "/out/c/OVX/";
    // Each text is a fragment looked for anywhere in the dump. The one ending in "] [" proves the
    // order of the copies, because the 100-byte copy must be followed directly by another.
    const struct {
        const char* file;
        const char* text;
    } cases[] = {
        {"ASDB.RVK", "= configuration: status BAD0, archive ID \"ARCH1\""},
        {"ASDB.RVK", "= drive 1: kind 2, letter C, protection 0, archive ID \"ARCH1\", label \"DATADISK\""},
        {"ASDB.RVK", "= volume 1 \"TAPE01\""},
        {"ASNX.RVK", "= volume 1 holds file set 1 of drive 1"},
        {"AVFC.RVK", "starname \"*.TXT\", specificity 3, Check Point On Change, Save After 1d, Migrate Every 2w"},
        {"AVFS.RVK", "save copies 2"},
        {"AVFS.RVK", "100 bytes, attributes 0] ["},  // the newest copy first, then the older one
        {"AVFT.RVK", "= file set 1 \"SAVE0001\": F.Save, 2 files, 190 bytes"},
        {"AVPA.RVK", "= directory \"\\DOCS\""},
        {"AVNX.RVK", "= file \"A.TXT\" in directory"},
    };
    for (const auto& c : cases) {
        Outcome r = run(ovxcat() + " dump " + ovx + c.file);
        EXPECT_EQ(r.status, 0) << c.file;
        EXPECT_NE(r.out.find(c.text), std::string::npos) << c.file << ": " << c.text;
    }
}

// Damage that the container format cannot see is found by the catalog's own
// checks, and damage the kit opens all the same by the container's.
TEST_F(OvxcatBuild, CheckFindsBrokenCatalogInvariants) {
    // Offsets are written as record start plus place in the record, and numbers are stored low
    // byte first. {128, 0, 0, 0} is 128, the very offset at which that copy record starts, so its
    // chain leads back to itself. {9, 0} replaces the specificity 3 of "*.TXT", so the stored key
    // no longer agrees with the record.
    const struct {
        const char* file;
        long offset;  // the first record of each file
        std::vector<std::uint8_t> bytes;
        const char* fault;
    } cases[] = {
        {"AVFS.RVK", 140 + 20, {0x00, 0x7F, 0, 0}, "is not readable"},       // save chain into nowhere
        {"AVFH.RVK", 128 + 12, {128, 0, 0, 0}, "copy chain does not end"},    // the oldest copy points to itself
        {"AVFC.RVK", 144 + 14, {9, 0}, "key 19 does not match the record"},  // specificity changed
        {"AVPA.RVK", 512 + 6 + 3, {'X'}, "key 18"},                          // a directory renamed
        // Key 18's header block zeroed: the index still opens, key 18 undefined.
        {"AVNX.RVK", 64, std::vector<std::uint8_t>(64, 0), "key 18 has length 0"},
        // A fixed-length file's node size other than 0.
        {"AVFS.RVK", 2, {1, 0}, "node size 1 of a fixed-length file"},
    };
    for (const auto& c : cases) {
        // Starts from a fresh build, since build refuses an occupied target and the damage of one
        // case must not carry over to the next.
        fs::remove_all(dir + "/out");
        ASSERT_EQ(build(small_workstation).status, 0);
        std::string ovx = dir + "/out/c/OVX/";
        patch(ovx + c.file, c.offset, c.bytes);
        // All six catalogs go into one check, because a fault such as a broken chain shows only
        // when one file is compared with another.
        Outcome r = run(ovxcat() + " check " + ovx + "AVPA.RVK " + ovx + "AVFC.RVK " + ovx + "AVFH.RVK " + ovx +
                        "AVFS.RVK " + ovx + "AVFT.RVK " + ovx + "AVNX.RVK");
        EXPECT_EQ(r.status, 1) << c.file;
        EXPECT_NE(r.out.find(c.fault), std::string::npos) << c.file << ": " << r.out;
    }
}

TEST_F(OvxcatBuild, InitMakesAWorkstationCatalogOnce) {
    std::string ws = dir + "/ws";
    // The order matters: the first run must fail without leaving ws behind or the second would
    // find it occupied, and the third relies on the second having made it. A bad argument gives 2,
    // an existing directory 1.
    const struct {
        std::string args;
        int status;
    } cases[] = {
        {ws + " AB", 2},       // an archive ID of two characters
        {ws + " ARCH22", 0},
        {ws, 1},               // already there
    };
    for (const auto& c : cases) EXPECT_EQ(run(ovxcat() + " init " + c.args).status, c.status) << c.args;
    Outcome check = run(ovxcat() + " check " + ws + "/ASDB.RVK " + ws + "/ASNX.RVK");
    EXPECT_EQ(check.status, 0) << check.out;
    Outcome dump = run(ovxcat() + " dump " + ws + "/ASDB.RVK");
    // Read after the refused third run, so this also shows that the refusal left the first
    // catalog's archive ID alone.
    EXPECT_NE(dump.out.find("= configuration: status BAD0, archive ID \"ARCH22\""), std::string::npos) << dump.out;
}
