// viduzed through its command line, on a workstation that ovxcat builds and
// a volume whose members match what its catalog records.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/run_command.h"
#include "tools/engines/volume_fixture.h"

namespace {

// The sizes and dates here end up on the drive's files, from which put() builds its headers. File
// set 1 is the one put() uses by default, so a plain put() agrees with the catalog.
constexpr const char* fixture_text =
    "workstation C\n"
    "config archive_id=ARCH1 error_log=\\OVX\\ERROR.LOG\n"
    "tape ARCH1-001 number=1 slot=1 capacity=100M\n"
    "drive C\n"
    "label DATADISK\n"
    "dir DATA\n"
    "file DATA/A.TXT size=3000 date=2026-05-01 time=10:00\n"
    "file DATA/B.TXT size=70000 date=2026-05-02 time=11:30\n"
    "history\n"
    "fileset 1 name=SAVE0001 volume=ARCH1-001 type=8 written=2026-05-03T22:00\n"
    "copy \\DATA\\A.TXT save set=1\n"
    "copy \\DATA\\B.TXT save set=1\n";

// Reads in binary so the log's CRLF endings and the volume's bytes stay as they are. A file that
// cannot be opened gives an empty string.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

class ViduzedTest : public VolumeFixture {
protected:
    void SetUp() override {
        // The base goes first: it makes dir and the tape library, which the steps below write
        // into.
        VolumeFixture::SetUp();
        std::ofstream(dir + "/ws.fixture") << fixture_text;
        Outcome built = run(ovxcat() + " build '" + dir + "/ws.fixture' '" + dir + "/ws'");
        ASSERT_EQ(built.status, 0) << built.out;
        // ovxcat build prints the drive list for OVX_DRIVES.
        drives = built.out.substr(0, built.out.find('\n'));
        // Only the first line of the output is the drive list, and it must start with drive C, as
        // viduzed() hands it on unchanged.
        ASSERT_EQ(drives.rfind("C=", 0), 0u) << built.out;
        drive_c = dir + "/ws/c";
        error_log = drive_c + "/OVX/ERROR.LOG";
        format();
        // viduzed is given no volume name on its command line, so the volume has to be the mounted
        // one.
        ASSERT_EQ(mount_volume("ARCH1-001"), 0);
    }

    // Puts the drive's file on the volume as the catalog records it.
    MemberHeader put(VolumeWriter& w, const std::string& dos_name, const std::string& host_name, int file_set = 1) {
        // The two names may differ: put(w, "C.TXT", "B.TXT") stores B's bytes under a DOS name
        // that the catalog does not know.
        const std::string host = drive_c + "/DATA/" + host_name;
        struct stat st;
        EXPECT_EQ(::stat(host.c_str(), &st), 0) << host;
        MemberHeader h;
        h.dos_path = "C:\\DATA\\" + dos_name;
        h.file_set = file_set;
        h.drive = 1;
        // Time and size come from the file on the drive, so that they agree with the catalog built
        // from the same fixture text.
        h.modified = st.st_mtime;
        h.size = static_cast<std::uint64_t>(st.st_size);
        int fd = ::open(host.c_str(), O_RDONLY);
        EXPECT_EQ(w.add(&h, fd), 0) << volume_error_text();
        ::close(fd);
        // add() has filled in the header by now, so the caller learns where the member ends on the
        // volume.
        return h;
    }

    // Runs the program in drive C's directory with its answers piped in. Without input, true feeds
    // an empty stream, so a question meets end of file and cannot hang the test. The status is
    // that of viduzed, the last command of the pipe. OVX_BUILD must name the build directory.
    Outcome viduzed(const std::string& switches, const std::string& input = "") {
        const std::string feed = input.empty() ? "true" : "echo '" + input + "'";
        return run(feed + " | (cd '" + drive_c + "' && OVX_DRIVES='" + drives + "' '" + std::getenv("OVX_BUILD") +
                   "/viduzed' // " + switches + ")");
    }

    std::string drives, drive_c, error_log;
};

TEST_F(ViduzedTest, VerifyHoldsEveryMemberToItsChecksumAndTheCatalog) {
    MemberHeader b;
    {
        // The braces end the writer's life before viduzed opens the same volume.
        VolumeWriter w;
        ASSERT_EQ(w.open(where), 0);
        put(w, "A.TXT", "A.TXT");
        b = put(w, "B.TXT", "B.TXT");
    }
    const std::string log_before = slurp(error_log);
    Outcome good = viduzed("/v");
    EXPECT_EQ(good.status, 0) << good.out;
    // 3000 bytes of A and 70000 of B make 73000: data alone, without tar headers or padding.
    EXPECT_NE(good.out.find("viduzed: Verify: 2 files, 73000 bytes in "), std::string::npos) << good.out;
    EXPECT_NE(good.out.find("on ARCH1-001: no mismatch"), std::string::npos) << good.out;
    // Not on a terminal: a plain line per member.
    EXPECT_NE(good.out.find("viduzed: C:\\DATA\\A.TXT (member 1) 3000 bytes\n"), std::string::npos) << good.out;
    EXPECT_EQ(slurp(error_log), log_before);

    // One flipped byte in B's data.
    {
        std::fstream f(where.path, std::ios::in | std::ios::out | std::ios::binary);
        // tar pads a member's data by at most 511 bytes, so 1000 bytes before the end still falls
        // inside B's data and leaves the headers whole.
        f.seekp(static_cast<std::streamoff>(b.end - 1000));
        f.put('!');
    }
    Outcome bad = viduzed("/v");
    EXPECT_EQ(bad.status, 5) << bad.out;
    EXPECT_NE(bad.out.find("1 mismatch, see the error log"), std::string::npos) << bad.out;
    // Cuts off what the log held before, so that only this run's lines are judged.
    const std::string log = slurp(error_log).substr(log_before.size());
    EXPECT_NE(log.find("  VIDUZED  Verify ARCH1-001: C:\\DATA\\B.TXT (member 2): C/DATA/B.TXT does not match its checksum\r\n"),
              std::string::npos)
        << log;
    // The sound member before the damaged one must not be reported.
    EXPECT_EQ(log.find("A.TXT"), std::string::npos) << log;
}

TEST_F(ViduzedTest, VerifyTellsCopiesTheCatalogDoesNotHave) {
    {
        VolumeWriter w;
        ASSERT_EQ(w.open(where), 0);
        put(w, "A.TXT", "A.TXT");
        put(w, "C.TXT", "B.TXT");     // a file the catalog has no record of
        put(w, "A.TXT", "A.TXT", 7);  // a file set the catalog has not
    }
    // --quiet does not silence the findings: they still reach the log and the closing summary.
    Outcome out = viduzed("/v --quiet");
    EXPECT_EQ(out.status, 5) << out.out;
    const std::string log = slurp(error_log);
    EXPECT_NE(log.find("C:\\DATA\\C.TXT (member 2): not as the catalog has it: the catalog has no file record of it"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("(member 3): not as the catalog has it: the catalog has no file set 7"), std::string::npos) << log;
    // Members 2 and 3 are the two; member 1 agrees with the catalog and is not counted.
    EXPECT_NE(out.out.find("on ARCH1-001: 2 mismatches"), std::string::npos) << out.out;
}

TEST_F(ViduzedTest, FormatAndEraseAskFirstAndNameTheCopies) {
    {
        VolumeWriter w;
        ASSERT_EQ(w.open(where), 0);
        put(w, "A.TXT", "A.TXT");
        put(w, "B.TXT", "B.TXT");
    }
    // The whole volume is kept to show that a refused question leaves each byte as it was.
    const std::string before = slurp(where.path);
    for (const char* sw : {"/f", "/e"}) {
        Outcome no = viduzed(sw, "n");
        EXPECT_EQ(no.status, 4) << no.out;
        // The two counts come from different places: the copies found on the volume, and those the
        // catalog lists for it.
        EXPECT_NE(no.out.find("volume ARCH1-001 (the tape library file " + where.path +
                              ")? it holds 2 copies; the catalog knows 2 save copies and 0 checkpoint copies on it. [y/n]"),
                  std::string::npos)
            << no.out;
        EXPECT_NE(no.out.find("nothing was changed"), std::string::npos);
        EXPECT_EQ(slurp(where.path), before);
    }
    // --yes stands in for the answer. Formatting empties the volume but not the catalog, hence the
    // advice about the copies still listed.
    Outcome yes = viduzed("/f --yes");
    EXPECT_EQ(yes.status, 0) << yes.out;
    EXPECT_NE(yes.out.find("the catalog still lists 2 copies on volume ARCH1-001; take them out with Utility / Forget tape"),
              std::string::npos)
        << yes.out;
    EXPECT_EQ(run("tar -tf '" + where.path + "'").out, "VOLUME.LBL\n");

    Outcome erased = viduzed("/e", "y");
    EXPECT_EQ(erased.status, 0) << erased.out;
    // Erase leaves a file of no bytes, without even a label, whereas Format leaves the label as
    // the only member. A later Verify then fails with 1.
    EXPECT_EQ(std::filesystem::file_size(where.path), 0u);
    Outcome blank = viduzed("/v");
    EXPECT_EQ(blank.status, 1);
    EXPECT_NE(blank.out.find("is blank"), std::string::npos) << blank.out;
}

TEST_F(ViduzedTest, TensionHelpVersionAndBadSwitches) {
    Outcome tension = viduzed("/r");
    EXPECT_EQ(tension.status, 0);
    EXPECT_NE(tension.out.find("nothing to tension"), std::string::npos) << tension.out;
    EXPECT_EQ(viduzed("--help").status, 0);
    EXPECT_NE(viduzed("--version").out.find("viduzed "), std::string::npos);
    Outcome bad = viduzed("/x");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.out.find("unknown switch /x"), std::string::npos);
    // No switch at all is a usage error too, with the same status as an unknown one.
    EXPECT_EQ(viduzed("").status, 2);

    // An empty library: Format makes and mounts volume one.
    std::filesystem::remove_all(library);
    // Removing the library took MOUNTED with it, so the name ARCH1-001 has to be made anew, from
    // the archive id in the workstation's configuration.
    Outcome first = viduzed("/f --yes");
    EXPECT_EQ(first.status, 0) << first.out;
    EXPECT_NE(first.out.find("Format volume ARCH1-001"), std::string::npos) << first.out;
    EXPECT_EQ(run("tar -tf '" + library + "/ARCH1-001.tar'").out, "VOLUME.LBL\n");
}
