// Whole files and block reads: a file written whole or not at all, whatever
// the device does part-way; the same-file test over every way of writing a
// path.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "dos_fixture.h"
#include "platform/dos/critical.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/dos_time.h"
#include "platform/dos/whole_file.h"

namespace fs = std::filesystem;

namespace {

// The injected device: after `room` bytes it answers every write with
// `error` (0: a write that takes nothing), or takes only `short_by` bytes
// less than asked of each write.
struct Device {
    // The limit counts bytes over all writes since the device was last assigned, not per write or
    // per file.
    long room = -1;  // -1: no end
    int error = ENOSPC;
    std::size_t short_by = 0;
    int failures_left = -1;  // how many writes fail before it works again; -1 always
    long written = 0;
};
// Shared by device_write, answer_critical and the tests. Assigning a whole Device also sets
// written back to 0, so each case starts with its full room.
Device device;

ssize_t device_write(int fd, const void* data, std::size_t n)
{
    // Once failures_left has come down to 0 the limit no longer counts, even though room is still
    // set and used up.
    const bool ends = device.room >= 0 && device.failures_left != 0;
    if (ends && device.written >= device.room) {
        if (device.failures_left > 0) --device.failures_left;
        if (device.error == 0) return 0;
        errno = device.error;
        return -1;
    }
    std::size_t take = n;
    // The write that crosses the limit is taken in part, and only the next one fails. With a room
    // of 1000, a first write of 4000 returns 1000 and the second gives the error.
    if (ends && long(take) > device.room - device.written) take = std::size_t(device.room - device.written);
    // The test keeps the count above zero: a write of short_by bytes or less goes through whole,
    // so a caller that repeats the rest always comes to an end.
    if (device.short_by > 0 && take > device.short_by) take -= device.short_by;
    const ssize_t got = ::write(fd, data, take);
    // Counts what the host really took, which may be less than asked.
    if (got > 0) device.written += got;
    return got;
}

// The injected source: every byte before read_room reads well, then each
// read fails with read_error.
long read_room = -1;
int read_error = EIO;
// The limit is a position in the file, taken from the descriptor's offset, so no count has to be
// reset between files. With read_room 4000, a read at 0 returns at most 4000 bytes and the next
// one, at 4000, fails.
ssize_t failing_read(int fd, void* out, std::size_t n)
{
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    if (read_room < 0) return ::read(fd, out, n);
    if (at >= read_room) {
        errno = read_error;
        return -1;
    }
    return ::read(fd, out, std::min<std::size_t>(n, std::size_t(read_room - at)));
}

int answered = 0;
int critical_answer = CRIT_FAIL;
int answer_critical(const CriticalError&)
{
    ++answered;
    const int a = critical_answer;
    critical_answer = CRIT_FAIL;  // Retry once, then give up
    // Retry stands for a user who has mended the drive: the device must work before the write is
    // tried again, or the repeated write would fail and be asked about a second time.
    if (a == CRIT_RETRY) device.failures_left = 0;
    return a;
}

std::string contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Lists directories too, and as a set it compares equal whatever order the host gives. A temporary
// file left behind shows up as an extra name.
std::set<std::string> entries(const std::string& dir)
{
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

// n bytes that differ from one block to the next.
std::string pattern(std::size_t n)
{
    std::string s(n, '\0');
    // The letters run in cycles of 26 and skip one at each multiple of 4093: byte 4092 is 'k' and
    // byte 4093 is 'm', not 'l'. Without the skip, a piece lost or repeated in a multiple of 26
    // bytes could go unseen.
    for (std::size_t i = 0; i < n; ++i) s[i] = char('a' + (i / 4093 + i) % 26);
    return s;
}

class WholeFileTest : public DosTest {
protected:
    void SetUp() override
    {
        DosTest::SetUp();
        // S is mapped to the OUT directory of C, so one file can be reached through two drives.
        use_drives(lay_out("c", "file OLD.DAT text=\"the old one\"\nfile RO.DAT text=\"ro\" attr=R\ndir OUT\n") +
                   ";S=" + host("c/OUT"));
        device = Device{};
        read_room = -1;
        answered = 0;
        set_host_write_call(device_write);
        new_critical_operation();
        set_critical_handler(answer_critical);
    }
    void TearDown() override
    {
        // The injected calls, the handler and the choice of unnamed files outlive a test, so they
        // are put back even for tests that never changed them.
        set_host_write_call(nullptr);
        set_host_read_call(nullptr);
        set_unnamed_files(true);
        set_critical_handler(nullptr);
        DosTest::TearDown();
    }

    // Writes data as path in pieces of 4000 bytes and commits: 0 or -1.
    int write_whole(const char* path, const std::string& data)
    {
        WholeFile f;
        if (whole_create(path, &f) != 0) return -1;
        for (std::size_t at = 0; at < data.size(); at += 4000) {
            const std::size_t n = std::min<std::size_t>(4000, data.size() - at);
            // An early return leaves f uncommitted, and its going out of scope then has to discard
            // what was written.
            if (whole_write(&f, data.data() + at, n) != long(n)) return -1;
        }
        // -1 gives no source file, so there is no date and time to take over.
        return whole_commit(&f, -1);
    }
};

}  // namespace

TEST_F(WholeFileTest, AFailurePartWayLeavesTheOldFileAndNothingElse)
{
    // Three blocks and a part of a fourth, so that the device can fail in the first block, on a
    // block's edge, or after whole blocks have already been written.
    const std::string data = pattern(3 * block_io_size + 12345);
    struct Case {
        const char* what;
        Device device;
        int error;        // the error number expected
        // Only the drive that does not answer (EIO) leads to a question. A full device, a size
        // limit, a quota and a write that takes nothing all end as "no space" without asking.
        int questions;    // critical-error questions asked
    } cases[] = {
        {"device full in the first block", {1000, ENOSPC}, DOS_ENOSPC, 0},
        {"device full in a later block", {long(2 * block_io_size + 7), ENOSPC}, DOS_ENOSPC, 0},
        {"file size limit", {long(block_io_size), EFBIG}, DOS_ENOSPC, 0},
        {"quota", {10, EDQUOT}, DOS_ENOSPC, 0},
        {"a write that takes nothing", {long(block_io_size + 1), 0}, DOS_ENOSPC, 0},
        {"short writes, then full", {long(block_io_size * 2), ENOSPC, 4001}, DOS_ENOSPC, 0},
        {"a drive that stops answering", {5, EIO}, DOS_EINVAL, 1},
    };
    // Both ways of holding the unfinished file must pass the same checks. The named way could
    // leave an entry in the directory, which the comparison of names would show.
    for (bool unnamed : {true, false}) {
        set_unnamed_files(unnamed);
        for (const Case& k : cases) {
            const std::string what = std::string(k.what) + (unnamed ? " (unnamed)" : " (named)");
            device = k.device;
            answered = 0;
            new_critical_operation();
            EXPECT_EQ(write_whole("C:\\OLD.DAT", data), -1) << what;
            EXPECT_EQ(dos_error(), k.error) << what;
            EXPECT_EQ(answered, k.questions) << what;
            EXPECT_EQ(contents(host("c/OLD.DAT")), "the old one") << what;
            EXPECT_EQ(entries(host("c")), (std::set<std::string>{"OLD.DAT", "OUT", "RO.DAT"})) << what;
            // A new file that fails leaves nothing at all.
            device = k.device;
            EXPECT_EQ(write_whole("C:\\OUT\\NEW.DAT", data), -1) << what;
            EXPECT_TRUE(entries(host("c/OUT")).empty()) << what;
        }
    }
}

TEST_F(WholeFileTest, ShortWritesAndRetryStillWriteEveryByte)
{
    const std::string data = pattern(2 * block_io_size + 99);
    for (bool unnamed : {true, false}) {
        set_unnamed_files(unnamed);
        device = Device{};
        // Each larger write comes back 1000 bytes short, so the rest has to be sent again from the
        // right place; the comparison with the pattern shows a gap or a repeat.
        device.short_by = 1000;
        ASSERT_EQ(write_whole("C:\\OLD.DAT", data), 0);
        EXPECT_EQ(contents(host("c/OLD.DAT")), data);
        // Retry after the drive failed to answer writes on.
        device = Device{long(block_io_size / 2), EIO};
        critical_answer = CRIT_RETRY;
        answered = 0;
        ASSERT_EQ(write_whole("C:\\OUT\\NEW.DAT", data), 0);
        EXPECT_EQ(answered, 1);
        EXPECT_EQ(contents(host("c/OUT/NEW.DAT")), data);
        EXPECT_EQ(entries(host("c/OUT")), std::set<std::string>{"NEW.DAT"});
        // Removed so that the second pass also creates the file anew instead of replacing one.
        fs::remove(host("c/OUT/NEW.DAT"));
    }
}

TEST_F(WholeFileTest, ThePlaceMustTakeAFile)
{
    // An entry that exists but cannot be replaced, read-only or a directory, gives "access
    // denied". A missing directory, a name that is not 8.3 and an unmapped drive all give "not
    // found".
    struct Case {
        const char* path;
        int error;
    } cases[] = {
        {"C:\\RO.DAT", DOS_EACCES},
        {"C:\\OUT", DOS_EACCES},
        {"C:\\NONE\\A.DAT", DOS_ENOENT},
        {"C:\\LONG NAME.DATA", DOS_ENOENT},
        {"Q:\\A.DAT", DOS_ENOENT},
    };
    for (const Case& k : cases) {
        WholeFile f;
        EXPECT_EQ(whole_create(k.path, &f), -1) << k.path;
        EXPECT_EQ(dos_error(), k.error) << k.path;
        // A failed create leaves no descriptor in f, so there is nothing for its end of scope to
        // close.
        EXPECT_EQ(f.fd, -1) << k.path;
    }
    EXPECT_EQ(contents(host("c/RO.DAT")), "ro");
}

TEST_F(WholeFileTest, AFileDiscardedOrDroppedLeavesNothing)
{
    for (bool unnamed : {true, false}) {
        set_unnamed_files(unnamed);
        {
            WholeFile dropped;
            ASSERT_EQ(whole_create("C:\\OUT\\A.DAT", &dropped), 0);
            ASSERT_EQ(whole_write(&dropped, "abc", 3), 3);
        }
        WholeFile f;
        ASSERT_EQ(whole_create("C:\\OLD.DAT", &f), 0);
        ASSERT_EQ(whole_write(&f, "abc", 3), 3);
        // The explicit way, here over a file that exists: the old contents must stay, since only a
        // commit puts the new file in place.
        whole_discard(&f);
        EXPECT_TRUE(entries(host("c/OUT")).empty());
        EXPECT_EQ(contents(host("c/OLD.DAT")), "the old one");
        EXPECT_EQ(entries(host("c")), (std::set<std::string>{"OLD.DAT", "OUT", "RO.DAT"}));
    }
}

TEST_F(WholeFileTest, TheNewFileTakesTheSourcesDateAndTime)
{
    // A host time to the nanosecond, and a packed time (a phantom's seconds
    // field of 31) that only the source's record can say.
    const timespec exact[2] = {{0, UTIME_OMIT}, {800000000, 123456789}};
    ASSERT_EQ(::utimensat(AT_FDCWD, host("c/OLD.DAT").c_str(), exact, 0), 0);
    // The seconds field counts in twos, so 31 means 62 seconds, which no host time can express.
    // Copying the host time alone would therefore lose it.
    const std::uint32_t phantom_time = packed_date_time(1995, 3, 6, 11, 16, 31);
    std::ofstream(host("c/P.DAT")).flush();
    ASSERT_EQ(host_set_packed(host("c/P.DAT").c_str(), phantom_time), 0);
    for (const char* source : {"C:\\OLD.DAT", "C:\\P.DAT"}) {
        BlockReader in;
        ASSERT_EQ(block_open(source, &in), 0);
        WholeFile f;
        ASSERT_EQ(whole_create("C:\\OUT\\COPY.DAT", &f), 0);
        char buffer[4000];
        for (long n; (n = block_read(&in, buffer, sizeof buffer)) > 0;) ASSERT_EQ(whole_write(&f, buffer, n), n);
        // The source is still open here because the commit takes the date and time through its
        // descriptor.
        ASSERT_EQ(whole_commit(&f, in.fd), 0) << source;
        DosStat a, b;
        ASSERT_EQ(dos_stat(source, &a), 0);
        ASSERT_EQ(dos_stat("C:\\OUT\\COPY.DAT", &b), 0);
        EXPECT_EQ(b.packed, a.packed) << source;
        EXPECT_EQ(b.attributes & DA_READONLY, 0) << source;
    }
    struct stat st;
    ASSERT_EQ(::stat(host("c/OLD.DAT").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, 800000000);
    EXPECT_EQ(st.st_mtim.tv_nsec, 123456789);
    // The last copy carries P.DAT's time, so it goes first and the checks below can only see a
    // fresh file.
    fs::remove(host("c/OUT/COPY.DAT"));
    BlockReader in;
    ASSERT_EQ(block_open("C:\\OLD.DAT", &in), 0);
    WholeFile f;
    ASSERT_EQ(whole_create("C:\\OUT\\COPY.DAT", &f), 0);
    // Committed without a single write: the result is an empty file, and it still gets the
    // source's time to the nanosecond. The time therefore does not depend on data having been
    // copied.
    ASSERT_EQ(whole_commit(&f, in.fd), 0);
    ASSERT_EQ(::stat(host("c/OUT/COPY.DAT").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, 800000000);
    EXPECT_EQ(st.st_mtim.tv_nsec, 123456789);
    EXPECT_EQ(st.st_size, 0);
}

TEST_F(WholeFileTest, AReadErrorEndsTheReadingAsAFailure)
{
    const std::string data = pattern(block_io_size + 5000);
    std::ofstream(host("c/BIG.DAT"), std::ios::binary) << data;
    set_host_read_call(failing_read);
    struct Case {
        long room;
        int error;
        int questions;  // a drive that does not answer is asked about, once
    } cases[] = {{0, EIO, 1}, {4000, EIO, 1}, {long(block_io_size) + 1, ENXIO, 1}, {100, EBADMSG, 0}};
    for (const Case& k : cases) {
        read_room = k.room;
        read_error = k.error;
        answered = 0;
        new_critical_operation();
        BlockReader in;
        ASSERT_EQ(block_open("C:\\BIG.DAT", &in), 0);
        char buffer[4000];
        long total = 0, n = 0;
        while ((n = block_read(&in, buffer, sizeof buffer)) > 0) total += n;
        EXPECT_EQ(n, -1) << k.room;
        // An upper bound only: the reader may give up bytes it read before the error, but must not
        // return more than the source delivered.
        EXPECT_LE(total, k.room) << k.room;
        EXPECT_EQ(answered, k.questions) << k.room;
    }
    // Reads that go well give every byte, in pieces of the size asked.
    read_room = -1;
    BlockReader in;
    ASSERT_EQ(block_open("c:\\big.dat", &in), 0);
    std::string got;
    char buffer[4000];
    for (long n; (n = block_read(&in, buffer, sizeof buffer)) > 0;) {
        // While at least a full buffer of data remains, a read must fill it, even across the edge
        // of a block. Only the last piece may be shorter.
        if (got.size() + sizeof buffer <= data.size()) {
            EXPECT_EQ(n, long(sizeof buffer));
        }
        got.append(buffer, std::size_t(n));
    }
    EXPECT_EQ(got, data);
}

TEST_F(WholeFileTest, TheSameFileIsKnownHoweverItsPathIsWritten)
{
    std::ofstream(host("c/OUT/a.txt")) << "a";
    std::ofstream(host("c/OUT/B.TXT")) << "b";
    // A hard link gives one file two names, so comparing resolved paths is not enough to find them
    // the same.
    ASSERT_EQ(::link(host("c/OUT/B.TXT").c_str(), host("c/OUT/LINKED.TXT").c_str()), 0);
    // Makes OUT the current directory, which the cases "A.TXT", ".\\A.TXT" and "C:A.TXT" depend
    // on.
    ASSERT_EQ(dos_chdir("C:\\OUT"), 0);
    struct Case {
        const char* a;
        const char* b;
        int same;
    } cases[] = {
        {"C:\\OUT\\A.TXT", "c:\\out\\a.txt", 1},
        {"C:\\OUT\\A.TXT", "\\OUT\\A.TXT", 1},
        {"C:\\OUT\\A.TXT", "A.TXT", 1},
        {"C:\\OUT\\A.TXT", ".\\A.TXT", 1},
        {"C:\\OUT\\A.TXT", "C:A.TXT", 1},
        {"C:\\OUT\\A.TXT", "C:\\OUT\\..\\OUT\\.\\A.TXT", 1},
        {"C:\\OUT\\A.TXT", "S:\\A.TXT", 1},
        {"C:\\OUT\\B.TXT", "C:\\OUT\\LINKED.TXT", 1},
        {"C:\\OUT\\A.TXT", "C:\\OUT\\B.TXT", 0},
        {"C:\\OUT\\A.TXT", "C:\\OUT\\NONE.TXT", 0},
        {"C:\\OUT\\NONE.TXT", "C:\\OUT\\NONE.TXT", 0},
        {"C:\\OUT", "C:\\OUT\\A.TXT", 0},
    };
    // A file that does not exist is not the same as any other, not even when both paths are
    // identical, as the NONE.TXT pair shows.
    for (const Case& k : cases) EXPECT_EQ(dos_same_file(k.a, k.b), k.same) << k.a << " " << k.b;
}
