// Volumes as tar sees them, their headers, kills in the middle of a member,
// damage, foreign files and a full disk.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/run_command.h"
#include "engines/common/sha256.h"
#include "tools/engines/volume_fixture.h"

namespace {

// Binary mode keeps the bytes exact, as the tests compare contents and search for offsets in the
// result.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The member names tar lists, one a line.
std::string tar_names(const std::string& volume, int* status = nullptr, std::string* errors = nullptr) {
    Outcome names = run("tar -tf '" + volume + "' 2>/dev/null");
    if (status) *status = names.status;
    // The order of the redirections matters: errors go to the pipe first, then the listing is
    // thrown away, so only tar's complaints are returned. This takes a second run of tar.
    if (errors) *errors = run("tar -tf '" + volume + "' 2>&1 >/dev/null").out;
    return names.out;
}

// Reads a volume from its first member until next() returns something other than 0. That last code
// goes to end_code: 1 is the ordinary end, and other values are errors. If the open fails, the
// list is empty and end_code is the open's own code.
std::vector<MemberHeader> members_of(const VolumeLocation& where, int* end_code, bool verify = true) {
    std::vector<MemberHeader> all;
    VolumeReader r;
    *end_code = r.open(where);
    if (*end_code) return all;
    MemberHeader h;
    while ((*end_code = r.next(&h)) == 0) {
        // Checking the checksum here reads the current member's data before next() moves on.
        if (verify) {
            EXPECT_EQ(r.verify(), 0) << volume_error_text();
        }
        all.push_back(h);
    }
    return all;
}

// Flipping one bit with an exclusive or changes the byte whatever it was, which writing a fixed
// value could not promise. The second seek is needed because the stream has one position for both
// directions and the read moved it on.
void flip_byte(const std::string& path, std::uint64_t at) {
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekg(static_cast<std::streamoff>(at));
    char c = 0;
    f.read(&c, 1);
    f.seekp(static_cast<std::streamoff>(at));
    c = static_cast<char>(c ^ 0x20);
    f.write(&c, 1);
}

}  // namespace

using VolumeTest = VolumeFixture;

TEST(MemberNames, StayInsideTheDirectoryTarExtractsInto) {
    // The drive letter becomes the top directory, and empty, . and .. parts are dropped, so
    // C:\..\..\ETC\PASSWD comes out as C/ETC/PASSWD. Each byte outside ASCII becomes an
    // underscore, and an empty path still gets a name.
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\DATA\\REPORT.TXT", "C/DATA/REPORT.TXT"},
        {"C:\\README.TXT", "C/README.TXT"},
        {"C:\\..\\..\\ETC\\PASSWD", "C/ETC/PASSWD"},
        {"\\A\\.\\B", "A/B"},
        {"C:\\A\\\\B", "C/A/B"},
        {"D:\\\x80\x81.TXT", "D/__.TXT"},
        {"", "UNNAMED"},
    };
    for (const auto& [dos, member] : cases) EXPECT_EQ(member_name_for(dos), member) << dos;
}

TEST_F(VolumeTest, PlainTarListsAndRestoresAVolumeWithoutAWord) {
    format();
    // The sizes cover a member of many 512-byte blocks with a partly filled last one, a member
    // smaller than one block, and a member with no data at all.
    const std::string big = make_file("big.bin", 300000, 1);
    const std::string small = make_file("small.txt", 17, 2);
    const std::string empty = make_file("empty.txt", 0, 3);
    VolumeWriter w;
    ASSERT_EQ(w.open(where), 0) << volume_error_text();
    add_file(w, big, "BIG.BIN");
    add_file(w, small, "SMALL.TXT");
    add_file(w, empty, "EMPTY.TXT");
    ASSERT_EQ(w.close(), 0);

    int status = -1;
    std::string errors;
    EXPECT_EQ(tar_names(where.path, &status, &errors),
              "VOLUME.LBL\nC/DATA/BIG.BIN\nC/DATA/SMALL.TXT\nC/DATA/EMPTY.TXT\n");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(errors, "");  // not one warning about the suite's header values
    Outcome verbose = run("tar -tvf '" + where.path + "'");
    // add_file() stamps 1600000000, which is 13 September 2020 in UTC. The day is cut to its first
    // digit because it is the 14th in zones far enough east.
    EXPECT_NE(verbose.out.find("300000 2020-09-1"), std::string::npos) << verbose.out;

    const std::string out = dir + "/out";
    std::filesystem::create_directories(out);
    ASSERT_EQ(run("cd '" + out + "' && tar -xf '" + where.path + "'").status, 0);
    // The contents are compared as well as the names, so restoring needs nothing but tar.
    EXPECT_EQ(slurp(out + "/C/DATA/BIG.BIN"), slurp(big));
    EXPECT_EQ(slurp(out + "/C/DATA/SMALL.TXT"), slurp(small));
    EXPECT_EQ(std::filesystem::file_size(out + "/C/DATA/EMPTY.TXT"), 0u);
    EXPECT_NE(slurp(out + "/VOLUME.LBL").find("volume ARCH1-001"), std::string::npos);
}

TEST_F(VolumeTest, HeadersComeBackAsWritten) {
    format();
    struct Case {
        CopyKind kind;
        std::string dos_path;
        std::uint8_t attributes;
        std::uint32_t packed;
        std::int32_t file_set;
        std::string data;
    };
    // With 110 characters in one directory the path outgrows the 100-byte name field of a tar
    // header, and must still come back whole.
    const std::string long_dir(110, 'D');
    // The values sit at the edges: packed times of 0 and all ones, file sets from -1 to 65535, and
    // data of 0, 1 and 513 bytes, the last being one byte more than a tar block.
    const Case cases[] = {
        {CopyKind::save, "C:\\DATA\\REPORT.TXT", 0x21, 0x5A2B6C3D, 1, "report"},
        {CopyKind::checkpoint, "C:\\README.TXT", 0x01, 0, 2, ""},
        {CopyKind::migrate, "F:\\USERS\\JOE\\" + long_dir + "\\A.B", 0x27, 0xFFFFFFFF, 32767, "x"},
        {CopyKind::export_copy, "D:\\\x80\x81\\\xE1.TXT", 0x00, 0x00210000, 65535, std::string(513, 'z')},
        {CopyKind::other, "", 0, 0, -1, "file set trailer"},
    };
    VolumeWriter w;
    ASSERT_EQ(w.open(where), 0);
    std::vector<MemberHeader> written;
    for (const Case& c : cases) {
        MemberHeader h;
        h.kind = c.kind;
        h.dos_path = c.dos_path;
        h.attributes = c.attributes;
        h.packed = c.packed;
        h.file_set = c.file_set;
        h.drive = 3;
        h.modified = 1234567890;
        // This member has no DOS path to derive a tar name from, so the caller supplies one, along
        // with extra keys that must also survive the trip.
        if (c.kind == CopyKind::other) {
            h.member_name = "OVX/FILESET.001";
            h.extra = {{"type", "8"}, {"name", "SAVE 01"}};
        }
        ASSERT_EQ(w.add(&h, c.data.data(), c.data.size()), 0) << volume_error_text();
        // Stored after add(), which completes the header with name, checksum and positions, so the
        // loop below compares what the writer reported with what the reader finds.
        written.push_back(h);
    }
    ASSERT_EQ(w.close(), 0);

    int code = 0;
    std::vector<MemberHeader> read = members_of(where, &code);
    // 1 means the reader came to the proper end of the volume, not to a torn or damaged member.
    EXPECT_EQ(code, 1);
    ASSERT_EQ(read.size(), written.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read[i].kind, written[i].kind);
        EXPECT_EQ(read[i].dos_path, written[i].dos_path);
        EXPECT_EQ(read[i].attributes, written[i].attributes);
        EXPECT_EQ(read[i].packed, written[i].packed);
        EXPECT_EQ(read[i].file_set, written[i].file_set);
        EXPECT_EQ(read[i].drive, 3);
        EXPECT_EQ(read[i].modified, 1234567890);
        EXPECT_EQ(read[i].size, written[i].size);
        EXPECT_EQ(read[i].sha256, written[i].sha256);
        // Hashing the original data separately keeps the test from passing when writer and reader
        // share the same wrong checksum.
        EXPECT_EQ(read[i].sha256, sha256_hex(cases[i].data.data(), cases[i].data.size()));
        EXPECT_EQ(read[i].member_name, written[i].member_name);
        EXPECT_EQ(read[i].position, written[i].position);
        EXPECT_EQ(read[i].end, written[i].end);
        // Ordinals start at 1 with the first member after the label; the label has no number.
        EXPECT_EQ(read[i].ordinal, static_cast<int>(i) + 1);
        EXPECT_EQ(read[i].extra, written[i].extra);
    }
    // The DOS code page's bytes stay in the DOS path; tar's name is ASCII.
    EXPECT_EQ(read[3].member_name, "D/__/_.TXT");

    // Straight to a member by its position.
    VolumeReader r;
    // Jumping to the fourth member must still load the label, and next() must then return that
    // member and not the first.
    ASSERT_EQ(r.open_at(where, written[3].position), 0) << volume_error_text();
    EXPECT_EQ(r.label().name, "ARCH1-001");
    MemberHeader h;
    ASSERT_EQ(r.next(&h), 0) << volume_error_text();
    EXPECT_EQ(h.dos_path, cases[3].dos_path);
    std::string sha;
    EXPECT_EQ(r.verify(&sha), 0);
    EXPECT_EQ(sha, written[3].sha256);
}

TEST_F(VolumeTest, RunsAppendAfterOneAnother) {
    format();
    const std::string a = make_file("a", 5000, 1), b = make_file("b", 70000, 2);
    for (int run_number = 1; run_number <= 3; ++run_number) {
        VolumeWriter w;
        ASSERT_EQ(w.open(where), 0) << volume_error_text();
        // Each run adds two members, so run 3 opens on 4 copies and its first member is number 5.
        EXPECT_EQ(w.copies(), 2 * (run_number - 1));
        EXPECT_EQ(add_file(w, a, "A" + std::to_string(run_number), run_number).ordinal, 2 * run_number - 1);
        add_file(w, b, "B" + std::to_string(run_number), run_number);
        ASSERT_EQ(w.close(), 0);
    }
    int status = -1;
    // tar stops listing at an end-of-archive mark, so seeing all six names shows that none is left
    // between the runs.
    EXPECT_EQ(tar_names(where.path, &status),
              "VOLUME.LBL\nC/DATA/A1\nC/DATA/B1\nC/DATA/A2\nC/DATA/B2\nC/DATA/A3\nC/DATA/B3\n");
    EXPECT_EQ(status, 0);
    VolumeSurvey s;
    ASSERT_EQ(survey_volume(where, &s), 0);
    EXPECT_EQ(s.copies, 6);
    // 5000 and 70000 bytes per run, three times over, make 225000: the survey counts data only,
    // not headers or padding.
    EXPECT_EQ(s.bytes, 3u * 75000u);
    EXPECT_FALSE(s.torn_tail);
}

// A run killed in the middle of a member: the data comes through a pipe that
// the test feeds, so the kill lands after a chosen number of bytes; or at the
// last moment, with the data all out and the checksum not yet written.
class KilledRunTest : public VolumeFixture, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(KilledRunTest, LeavesTarReadingToTheLastCompleteMemberAndTheNextRunGoesOn) {
    format();
    const std::string a = make_file("a", 40000, 1);
    {
        VolumeWriter w;
        ASSERT_EQ(w.open(where), 0);
        add_file(w, a, "A");
        add_file(w, a, "B");
        ASSERT_EQ(w.close(), 0);
    }
    // Far larger than the pieces fed through the pipe, so the kill points lie well apart within
    // the data.
    const std::size_t member_size = 2000000;
    const std::size_t fed = GetParam();  // bytes of the member's data before the kill
    int pipe_fd[2];
    ASSERT_EQ(pipe(pipe_fd), 0);
    // The writer runs in a child process because the kill must end it without destructors or any
    // other clean-up, and the test has to live on to inspect the volume.
    pid_t child = fork();
    if (child == 0) {
        ::close(pipe_fd[1]);
        VolumeWriter w;
        // _exit leaves the child without running the test program's exit handlers a second time.
        // The codes 3 and 4 tell a failed open from a kill that never came.
        if (w.open(where) != 0) _exit(3);
        struct Stop {
            std::size_t seen = 0, at = 0;
        } stop{0, fed};
        // At the end of the data the run dies before it writes the checksum.
        w.on_progress(
            [](std::uint64_t n, void* c) {
                // Each call brings the bytes copied since the last one, so they are added up.
                // SIGKILL cannot be caught, so nothing of the writer runs after the threshold is
                // reached.
                Stop* s = static_cast<Stop*>(c);
                s->seen += n;
                if (s->seen >= s->at) raise(SIGKILL);
            },
            &stop);
        MemberHeader h;
        h.dos_path = "C:\\DATA\\HUGE";
        h.size = member_size;
        // The result is of no interest: this call should not return.
        w.add(&h, pipe_fd[0]);
        _exit(4);
    }
    ::close(pipe_fd[0]);
    // Without this, writing to a pipe whose reader has died would kill the test itself. Now
    // write() fails and the loop below ends.
    signal(SIGPIPE, SIG_IGN);  // the child dies with the pipe open
    const std::string data(member_size, 'q');
    std::size_t sent = 0;
    while (sent < member_size) {
        // A pipe may take less than it is offered, so the count it returns moves the start of the
        // next piece.
        ssize_t n = ::write(pipe_fd[1], data.data() + sent, std::min<std::size_t>(65536, member_size - sent));
        if (n <= 0) break;  // the child is gone
        sent += static_cast<std::size_t>(n);
    }
    ::close(pipe_fd[1]);
    int status = 0;
    waitpid(child, &status, 0);
    // The child must have died by the signal; an ordinary exit means that the kill point was not
    // reached and the rest would prove nothing.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended with " << WEXITSTATUS(status);

    // tar reads every complete member (and names the torn one before it
    // says the archive ends early).
    EXPECT_EQ(tar_names(where.path).rfind("VOLUME.LBL\nC/DATA/A\nC/DATA/B\n", 0), 0u);
    VolumeSurvey s;
    ASSERT_EQ(survey_volume(where, &s), 0) << volume_error_text();
    EXPECT_EQ(s.copies, 2);  // the torn member is never counted
    EXPECT_TRUE(s.torn_tail);
    // The bytes of the torn member are still in the file, but the survey puts the end of the
    // usable volume before them.
    EXPECT_GT(s.file_size, s.end);

    VolumeWriter w;
    // Opening for writing takes up at the end of the last complete member, so the new one gets
    // number 3, the number the torn member would have had.
    ASSERT_EQ(w.open(where), 0) << volume_error_text();
    EXPECT_EQ(w.copies(), 2);
    EXPECT_EQ(add_file(w, a, "C").ordinal, 3);
    ASSERT_EQ(w.close(), 0);
    int tar_status = -1;
    // With more of HUGE on the volume than C takes up, leftovers could lie behind C. A clean
    // listing and status 0 show that tar meets none of them.
    EXPECT_EQ(tar_names(where.path, &tar_status), "VOLUME.LBL\nC/DATA/A\nC/DATA/B\nC/DATA/C\n");
    EXPECT_EQ(tar_status, 0);
    int code = 0;
    EXPECT_EQ(members_of(where, &code).size(), 3u);
    EXPECT_EQ(code, 1);
}

// The kill comes at the first progress report, about a third of the way through the data, and with
// all 2000000 bytes copied but the checksum still to be written.
INSTANTIATE_TEST_SUITE_P(KillPoints, KilledRunTest, ::testing::Values(1, 700000, 2000000));

// The checksums of a file's members reach the volume behind the copying of
// the next ones: a run killed then leaves its last whole members with the
// place-holder. Those are its torn tail (the next run writes over them); a
// place-holder before a complete member is damage.
TEST_F(VolumeTest, WholeMembersWithoutTheirChecksumsAtTheEndAreATornTail) {
    format();
    const std::string a = make_file("a", 40000, 1), b = make_file("b", 70000, 2);
    std::vector<MemberHeader> written;
    {
        VolumeWriter w;
        ASSERT_EQ(w.open(where), 0);
        for (const char* name : {"A", "B", "C"}) written.push_back(add_file(w, name[0] == 'B' ? b : a, name));
        ASSERT_EQ(w.close(), 0);
    }
    int read_code = 0;
    const std::vector<MemberHeader> read = members_of(where, &read_code);
    ASSERT_EQ(read.size(), 3u);
    // The place-holder back over the checksum of the members given.
    auto unfinish = [&](std::vector<int> members) {
        std::string bytes = slurp(where.path);
        for (int m : members) {
            // The search starts at the member's own position, since A and C hold the same data and
            // have the same checksum. A hit at or beyond the member's end belongs to a later one
            // and is refused.
            const std::size_t at = bytes.find(read[m].sha256, read[m].position);
            ASSERT_LT(at, read[m].end);
            std::fstream f(where.path, std::ios::in | std::ios::out | std::ios::binary);
            f.seekp(static_cast<std::streamoff>(at));
            // The text is 64 characters long, as is a SHA-256 in hex, so no length or offset on
            // the volume changes.
            f.write("pending-pending-pending-pending-pending-pending-pending-pending-", 64);
        }
    };

    // Cutting the volume back to B would lose the complete C behind it, so this state is reported
    // as damage and not as a torn tail.
    unfinish({1});  // B, before the complete C
    VolumeSurvey s;
    EXPECT_EQ(survey_volume(where, &s), volume_damaged);
    EXPECT_NE(volume_error_text().find("C/DATA/B, whose writing was never finished"), std::string::npos);

    // B still has its place-holder from the call before, so with C marked too, nothing complete is
    // left after A.
    unfinish({2});  // now B and C, the last two
    ASSERT_EQ(survey_volume(where, &s), 0) << volume_error_text();
    EXPECT_EQ(s.copies, 1);
    EXPECT_TRUE(s.torn_tail);
    // The usable end falls back past both unfinished members to the end of A, where D is then
    // written as number 2.
    EXPECT_EQ(s.end, written[0].end);
    VolumeWriter w;
    ASSERT_EQ(w.open(where), 0) << volume_error_text();
    EXPECT_EQ(w.copies(), 1);
    EXPECT_EQ(add_file(w, b, "D").ordinal, 2);
    ASSERT_EQ(w.close(), 0);
    int tar_status = -1;
    EXPECT_EQ(tar_names(where.path, &tar_status), "VOLUME.LBL\nC/DATA/A\nC/DATA/D\n");
    EXPECT_EQ(tar_status, 0);
    int code = 0;
    EXPECT_EQ(members_of(where, &code).size(), 2u);
    EXPECT_EQ(code, 1);
}

TEST_F(VolumeTest, AFlippedByteIsFoundAndTheRestStillReads) {
    format();
    const std::string a = make_file("a", 100000, 1);
    VolumeWriter w;
    ASSERT_EQ(w.open(where), 0);
    MemberHeader first = add_file(w, a, "A");
    MemberHeader second = add_file(w, a, "B");
    add_file(w, a, "C");
    ASSERT_EQ(w.close(), 0);
    // B has 100000 bytes of data, so this lands near its middle, away from the headers of both B
    // and C.
    flip_byte(where.path, second.end - 50000);

    VolumeReader r;
    ASSERT_EQ(r.open(where), 0);
    MemberHeader h;
    std::vector<int> results;
    while (r.next(&h) == 0) results.push_back(r.verify());
    // The codes are in member order: only B fails. The reader finds C by B's header, which is
    // whole, so bad data does not stop it.
    EXPECT_EQ(results, (std::vector<int>{0, volume_checksum, 0}));
    EXPECT_NE(volume_error_text().find("C/DATA/B"), std::string::npos);  // the last failure named it

    // Damage in a header is told as damage, never as a foreign volume, and
    // the volume is refused for appending rather than cut there.
    flip_byte(where.path, first.end + 520);
    VolumeSurvey s;
    EXPECT_EQ(survey_volume(where, &s), volume_damaged) << volume_error_text();
    VolumeWriter again;
    // The writer gives the same answer as the survey, so a header that cannot be read is not taken
    // for the torn tail of a killed run, which would be written over.
    EXPECT_EQ(again.open(where), volume_damaged);
    // The file still reaches past B, so the refused open did not shorten it.
    EXPECT_GT(std::filesystem::file_size(where.path), second.end);
}

TEST_F(VolumeTest, ForeignAndBlankFilesAreToldApart) {
    struct Case {
        const char* name;
        const char* make;  // shell command run in the test's directory
        int code;
        const char* said;
    };
    // Each file is made by a shell command in the test's directory. The command true makes
    // nothing, which leaves the absent case without a file. An ordinary tar archive counts as
    // foreign, as it lacks the volume label.
    const Case cases[] = {
        {"blank", ": > blank", volume_blank, "blank"},
        {"text", "echo hello > text", volume_foreign, "not a tape volume"},
        {"random", "head -c 30000 /dev/urandom > random", volume_foreign, "not a tape volume"},
        {"plain.tar", "echo x > x && tar -cf plain.tar x", volume_foreign, "not a tape volume"},
        {"gzip", "echo x | gzip > gzip", volume_foreign, "not a tape volume"},
        {"dir", "mkdir dir", volume_foreign, "not a file"},
        {"absent", "true", volume_missing, "not in the tape library"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(run("cd '" + dir + "' && " + c.make).status, 0);
        VolumeLocation v{"X", dir + "/" + c.name, false};
        VolumeReader r;
        EXPECT_EQ(r.open(v), c.code);
        EXPECT_NE(volume_error_text().find(c.said), std::string::npos) << volume_error_text();
        VolumeWriter w;
        // The writer must refuse with the same code as the reader. By default it does not label a
        // blank file either.
        EXPECT_EQ(w.open(v), c.code);
    }
    // A blank volume is labelled on the first write when the caller asks.
    VolumeLocation blank{"ARCH1-002", dir + "/blank", false};
    VolumeWriter::Options o;
    o.format_if_blank = true;
    o.blank_label = {"ARCH1-002", "ARCH1", 0};
    VolumeWriter w;
    ASSERT_EQ(w.open(blank, o), 0) << volume_error_text();
    EXPECT_EQ(w.label().name, "ARCH1-002");
}

TEST_F(VolumeTest, AFullDiskDropsTheMemberAndSaysSo) {
    format();
    const std::string a = make_file("a", 30000, 1), big = make_file("big", 400000, 2);
    const std::uint64_t before = std::filesystem::file_size(where.path);
    // The file size limit holds for the whole process and cannot be raised again without
    // privilege, so it is set in a child.
    pid_t child = fork();
    if (child == 0) {
        // The file size limit stands in for a full disk: writes past it fail
        // with EFBIG as writes to a full disk fail with ENOSPC.
        signal(SIGXFSZ, SIG_IGN);
        // There is room for 200000 bytes more: the first member of 30000 fits, and the second of
        // 400000 runs out partway.
        rlimit limit{before + 200000, before + 200000};
        setrlimit(RLIMIT_FSIZE, &limit);
        VolumeWriter w;
        // Test macros in the child would not reach the parent's results, so each check has its own
        // exit code, from 10 to 17, which the parent prints when it is not 0.
        if (w.open(where) != 0) _exit(10);
        MemberHeader first;
        first.dos_path = "C:\\A";
        first.size = 30000;
        int fd = ::open(a.c_str(), O_RDONLY);
        if (w.add(&first, fd) != 0) _exit(11);
        ::close(fd);
        MemberHeader second;
        second.dos_path = "C:\\BIG";
        second.size = 400000;
        fd = ::open(big.c_str(), O_RDONLY);
        int r = w.add(&second, fd);
        if (r != volume_full) _exit(12);
        if (volume_error_text().find("cannot write C:\\BIG on volume ARCH1-001") == std::string::npos) _exit(13);
        if (w.copies() != 1) _exit(14);
        // The partly written member has to be cut off at once, while the writer is still open, so
        // the file ends exactly where the first member does.
        if (std::filesystem::file_size(where.path) != first.end) _exit(15);
        // A smaller member still fits after the failed one.
        ::lseek(fd, 0, SEEK_SET);
        MemberHeader third;
        third.dos_path = "C:\\SMALL";
        third.size = 1000;
        std::string k(1000, 'k');
        // One failed member does not spoil the writer: 1000 bytes fit in the space that the cut
        // gave back.
        if (w.add(&third, k.data(), k.size()) != 0) _exit(16);
        _exit(w.close() == 0 ? 0 : 17);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    int tar_status = -1;
    // C/BIG is missing and its neighbours follow each other directly, so the failed member left no
    // gap that tar would stumble over.
    EXPECT_EQ(tar_names(where.path, &tar_status), "VOLUME.LBL\nC/A\nC/SMALL\n");
    EXPECT_EQ(tar_status, 0);
}

TEST_F(VolumeTest, ASecondWriterIsTurnedAway) {
    format();
    // Both writers live in one process, so the lock must tell them apart even there. POSIX record
    // locks alone belong to the process and would let the second one in.
    VolumeWriter one, two;
    ASSERT_EQ(one.open(where), 0);
    EXPECT_EQ(two.open(where), volume_busy);
    EXPECT_NE(volume_error_text().find("in use by another program"), std::string::npos);
}

TEST_F(VolumeTest, AFileThatChangesWhileCopiedIsNotCounted) {
    format();
    const std::string a = make_file("a", 1000, 1);
    VolumeWriter w;
    ASSERT_EQ(w.open(where), 0);
    // The file holds 1000 bytes. A claim of 999 stands for a file that grew after its size was
    // taken, and 1001 for one that shrank. Both are refused, because the header's size has to
    // match the data exactly.
    for (std::uint64_t claimed : {999u, 1001u}) {
        MemberHeader h;
        h.dos_path = "C:\\A";
        h.size = claimed;
        int fd = ::open(a.c_str(), O_RDONLY);
        EXPECT_EQ(w.add(&h, fd), volume_changed);
        ::close(fd);
    }
    // Both attempts are undone: nothing is counted, and after closing the label is the only member
    // tar lists.
    EXPECT_EQ(w.copies(), 0);
    EXPECT_EQ(w.close(), 0);
    EXPECT_EQ(tar_names(where.path), "VOLUME.LBL\n");
}

TEST_F(VolumeTest, EraseAndFormat) {
    format();
    const std::string a = make_file("a", 1000, 1);
    {
        VolumeWriter w;
        ASSERT_EQ(w.open(where), 0);
        add_file(w, a, "A");
    }
    ASSERT_EQ(erase_volume(where), 0);
    VolumeReader r;
    // Erasing takes the label as well, so the volume reads as blank and not as an empty labelled
    // one.
    EXPECT_EQ(r.open(where), volume_blank);
    ASSERT_EQ(format_volume(where, {"ARCH1-001", "ARCH1", 0}), 0);
    VolumeSurvey s;
    ASSERT_EQ(survey_volume(where, &s), 0);
    EXPECT_EQ(s.copies, 0);
    EXPECT_EQ(s.label.archive_id, "ARCH1");
    // The label was passed with a time of 0, and format() had used exactly 1700000000. A later
    // time shows that format_volume filled in one of its own and that the old label is gone.
    EXPECT_GT(s.label.formatted, 1700000000);
}
