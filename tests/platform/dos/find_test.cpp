// The directory search: attribute rules, order, the find record, the label.
#include <sys/stat.h>
#include <sys/xattr.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "dos_fixture.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/dos_time.h"
#include "platform/dos/find.h"

namespace {

// Lays out a described drive C for each test and compares what searches of it report with values
// written by hand. Most checks go through search, which runs find_first and find_next to the end
// and decodes each record into a Listed, so that one comparison covers names, attributes, times,
// sizes and order together. Tests about error codes, record bytes, open descriptors or interleaved
// searches hold the raw records themselves.
struct Listed {
    std::string name;
    int attributes;
    uint32_t packed;
    uint64_t size;
    bool operator==(const Listed&) const = default;
};

// GoogleTest prints a Listed through this when a comparison fails; without it the message would
// show only raw bytes.
std::ostream& operator<<(std::ostream& os, const Listed& l) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "{%s %02X %08X %llu}", l.name.c_str(), l.attributes, l.packed,
                  static_cast<unsigned long long>(l.size));
    return os << buf;
}

// Any nonzero result ends the loop, so a missing path gives an empty list just as a pattern
// without a match does. Tests that care which it was call find_first directly.
std::vector<Listed> search(const char* pattern, uint8_t attributes) {
    std::vector<Listed> out;
    uint8_t rec[FIND_RECORD_SIZE];
    // The same record goes back to find_next, which continues from what it holds, so each entry is
    // decoded before the next step.
    for (int r = find_first(pattern, attributes, rec); r == 0; r = find_next(rec)) {
        FindEntry e;
        decode_find_record(rec, &e);
        out.push_back({e.name, e.attributes, e.packed(), e.size});
    }
    return out;
}

std::vector<std::string> names(const char* pattern, uint8_t attributes) {
    std::vector<std::string> out;
    for (const Listed& l : search(pattern, attributes)) out.push_back(l.name);
    return out;
}

// The long name has no place in the expected listings, and a.txt and A.TXT compete for one DOS
// name. The other lines cover each attribute, a directory, a phantom and a size above 32 bits.
constexpr const char* description = R"(
label LONGLABEL12
dir   OVX date=1988-03-05 time=09:07:44
file  OVX/ASDB.RVK size=1000 date=1991-02-03 time=13:14:16 attr=R
file  readme.txt text="hello\n" date=2001-12-31 time=23:59:58 attr=HA
file  SYSTEM.SYS size=10 attr=SR
file  "Long File Name.txt" size=5
file  a.txt size=1
file  A.TXT size=2
phantom OLD.DAT date=1992-06-07 time=10:11
file  BIG.DAT size=5G date=2024-02-29 time=12:00
)";

// The time expected for files described without a date. The last argument counts two-second units,
// so 09:07:44 is written 9, 7, 22.
constexpr uint32_t jan_1990 = packed_date_time(1990, 1, 1, 0, 0, 0);

class FindTest : public DosTest {
protected:
    // The base creates the scratch directory that lay_out writes into, so it must run first.
    void SetUp() override {
        DosTest::SetUp();
        use_drives(lay_out("c", description));
    }
};

}  // namespace

// Entries must come in name order, not in the order of the description. OLD.DAT has 31 in the
// two-second field, which would be 62 seconds: no real time has it, and with size 0 it makes the
// phantom recognisable.
TEST_F(FindTest, TheDriveShowsExactlyWhatItsDescriptionSays) {
    std::vector<Listed> expected = {
        {"A.TXT", DA_ARCHIVE, jan_1990, 2},
        {"BIG.DAT", DA_ARCHIVE, packed_date_time(2024, 2, 29, 12, 0, 0), 5ull << 30},
        {"OLD.DAT", DA_ARCHIVE, packed_date_time(1992, 6, 7, 10, 11, 31), 0},
        {"OVX", DA_DIRECTORY, packed_date_time(1988, 3, 5, 9, 7, 22), 0},
        {"README.TXT", DA_HIDDEN | DA_ARCHIVE, packed_date_time(2001, 12, 31, 23, 59, 29), 6},
        {"SYSTEM.SYS", DA_SYSTEM | DA_READONLY, jan_1990, 10},
    };
    EXPECT_EQ(search("C:\\*.*", DA_HIDDEN | DA_SYSTEM | DA_DIRECTORY), expected);
    std::vector<Listed> ovx = {
        {".", DA_DIRECTORY, packed_date_time(1988, 3, 5, 9, 7, 22), 0},
        {"..", DA_DIRECTORY, 0, 0},
        {"ASDB.RVK", DA_READONLY, packed_date_time(1991, 2, 3, 13, 14, 8), 1000},
    };
    // 0x17 asks for read-only, hidden, system and directory entries. The size is asserted before
    // got[1] is read below.
    std::vector<Listed> got = search("C:\\OVX\\*.*", 0x17);
    ASSERT_EQ(got.size(), 3u);
    ovx[1].packed = got[1].packed;  // the root's own time
    EXPECT_EQ(got, ovx);
    EXPECT_TRUE(is_phantom(expected[2].size, expected[2].packed));
}

// A whole-drive walk takes each file's status from its search: it must be
// what dos_stat gives of the same path (read-only, hidden, system, a
// directory, a phantom, a file of 5 GiB).
TEST_F(FindTest, EachEntryGivesTheStatusDosStatGives) {
    uint8_t rec[FIND_RECORD_SIZE];
    int seen = 0;
    for (int r = find_first("C:\\*.*", DA_HIDDEN | DA_SYSTEM | DA_DIRECTORY, rec); r == 0; r = find_next(rec)) {
        FindEntry e;
        decode_find_record(rec, &e);
        DosStat from_entry, from_path;
        dos_stat_of_entry(e, &from_entry);
        ASSERT_EQ(dos_stat((std::string("C:\\") + e.name).c_str(), &from_path), 0) << e.name;
        EXPECT_EQ(from_entry.mode, from_path.mode) << e.name;
        EXPECT_EQ(from_entry.size, from_path.size) << e.name;
        EXPECT_EQ(from_entry.mtime, from_path.mtime) << e.name;
        EXPECT_EQ(from_entry.atime, from_path.atime) << e.name;
        EXPECT_EQ(from_entry.ctime, from_path.ctime) << e.name;
        EXPECT_EQ(from_entry.attributes, from_path.attributes) << e.name;
        EXPECT_EQ(from_entry.packed, from_path.packed) << e.name;
        ++seen;
    }
    // Six entries of the root must have been compared; otherwise a search that found nothing would
    // pass.
    EXPECT_EQ(seen, 6);
}

// Ordinary files are found whatever the read-only and archive bits say; hidden, system and
// directory bits each add their kind. The label bit alone finds only the label, but together with
// the directory bit it comes before the usual entries.
TEST_F(FindTest, SearchAttributesChooseWhatIsFound) {
    struct Case {
        uint8_t attributes;
        std::vector<std::string> found;
    } cases[] = {
        {0, {"A.TXT", "BIG.DAT", "OLD.DAT"}},
        {DA_READONLY | DA_ARCHIVE, {"A.TXT", "BIG.DAT", "OLD.DAT"}},
        {DA_HIDDEN, {"A.TXT", "BIG.DAT", "OLD.DAT", "README.TXT"}},
        {DA_SYSTEM, {"A.TXT", "BIG.DAT", "OLD.DAT", "SYSTEM.SYS"}},
        {DA_DIRECTORY, {"A.TXT", "BIG.DAT", "OLD.DAT", "OVX"}},
        {DA_LABEL, {"LONGLABE.L12"}},
        {DA_LABEL | DA_DIRECTORY, {"LONGLABE.L12", "A.TXT", "BIG.DAT", "OLD.DAT", "OVX"}},
    };
    // The cast makes a failure print the attributes as a number, since a uint8_t would be streamed
    // as a character.
    for (const Case& k : cases) EXPECT_EQ(names("C:\\*.*", k.attributes), k.found) << int(k.attributes);
    // The label is an entry of the root only.
    EXPECT_EQ(names("C:\\OVX\\*.*", DA_LABEL), std::vector<std::string>{});
    EXPECT_EQ(names("C:\\OVX\\*.*", DA_LABEL | DA_DIRECTORY), (std::vector<std::string>{".", "..", "ASDB.RVK"}));
}

// A pattern without a drive is looked up on C here, case does not matter, and a directory named
// without a wildcard gives its own entry, not its contents. No match, no such directory and no
// such drive each have their own error.
TEST_F(FindTest, PatternsAndMissingPlaces) {
    EXPECT_EQ(names("*.TXT", 0x16), (std::vector<std::string>{"A.TXT", "README.TXT"}));
    EXPECT_EQ(names("c:\\ovx\\asdb.*", 0), std::vector<std::string>{"ASDB.RVK"});
    EXPECT_EQ(names("C:\\OVX", DA_DIRECTORY), std::vector<std::string>{"OVX"});
    uint8_t rec[FIND_RECORD_SIZE];
    EXPECT_EQ(find_first("C:\\*.XYZ", 0x16, rec), DOSERR_NO_MORE_FILES);
    EXPECT_EQ(find_first("C:\\NOWHERE\\*.*", 0x16, rec), DOSERR_PATH_NOT_FOUND);
    EXPECT_EQ(find_first("Q:\\*.*", 0x16, rec), DOSERR_INVALID_DRIVE);
    // A record that belongs to no search ends at once.
    std::memset(rec, 0, sizeof rec);
    EXPECT_EQ(find_next(rec), DOSERR_NO_MORE_FILES);
}

// Both a.txt (1 byte) and A.TXT (2 bytes) would show as A.TXT. Once the upper case file is removed
// from the host, a new search must show the other one, so the size tells which was chosen.
TEST_F(FindTest, CollidingSpellingsShowOnceAsTheOneThatOpens) {
    std::vector<Listed> all = search("C:\\?.TXT", 0);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].size, 2u);  // A.TXT, the upper case spelling
    std::filesystem::remove(host("c/A.TXT"));
    all = search("C:\\?.TXT", 0);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].size, 1u);
}

TEST_F(FindTest, LinksOutOfTheRootAreNotListed) {
    std::filesystem::create_directories(host("outside"));
    std::ofstream(host("outside/x.txt")) << "x";
    std::filesystem::create_directory_symlink(host("outside"), host("c/out"));
    std::filesystem::create_symlink(host("outside/x.txt"), host("c/x.txt"));
    // This relative target leads to C:\OVX\ASDB.RVK, inside the root, so the link is listed as
    // IN.RVK, unlike the two above it.
    std::filesystem::create_symlink("OVX/ASDB.RVK", host("c/in.rvk"));
    EXPECT_EQ(names("C:\\*.*", 0x10), (std::vector<std::string>{"A.TXT", "BIG.DAT", "IN.RVK", "OLD.DAT", "OVX"}));
}

// Only F150, F200 and F250 differ from the plain files around them, so an attribute or phantom
// time that slipped to a neighbour would show in the loop over the results.
TEST_F(FindTest, RecordsAmongManyFilesWithoutStayWithTheirOwnFiles) {
    std::string many;
    for (int i = 0; i < 300; ++i) {
        char line[64];
        if (i == 150) std::snprintf(line, sizeof line, "file MANY/F%03d.DAT attr=HA\n", i);
        else if (i == 200) std::snprintf(line, sizeof line, "phantom MANY/F%03d.DAT date=1992-06-07 time=10:11\n", i);
        else std::snprintf(line, sizeof line, "file MANY/F%03d.DAT\n", i);
        many += line;
    }
    use_drives(lay_out("many", many));
    // Written by hand, as setfattr would: system, and a host time changed since.
    const char* by_hand = "attr=S mtime=0.000000000";
    // The text names only S, yet archive is expected as well, because the time written with it is
    // not the host file's.
    ASSERT_EQ(setxattr(host("many/MANY/F250.DAT").c_str(), "user.ovx.dos", by_hand, std::strlen(by_hand), 0), 0);
    // A link inside the drive shows what its target's record says.
    std::filesystem::create_symlink("F150.DAT", host("many/MANY/LINK.DAT"));
    std::vector<Listed> got = search("C:\\MANY\\*.*", DA_HIDDEN | DA_SYSTEM);
    // 300 described files and the link; no dot entries, since directories are not asked for.
    ASSERT_EQ(got.size(), 301u);
    for (const Listed& l : got) {
        int expected = l.name == "F150.DAT" || l.name == "LINK.DAT" ? DA_HIDDEN | DA_ARCHIVE
                       : l.name == "F250.DAT"                       ? DA_SYSTEM | DA_ARCHIVE
                                                                    : DA_ARCHIVE;
        EXPECT_EQ(l.attributes, expected) << l.name;
        EXPECT_EQ(is_phantom(l.size, l.packed), l.name == "F200.DAT") << l.name;
    }
    // 301 less the hidden F150.DAT and LINK.DAT and the system file F250.DAT; the phantom still
    // counts.
    EXPECT_EQ(names("C:\\MANY\\*.*", 0).size(), 298u);
}

namespace {

// Listing /proc/self/fd opens a descriptor of its own, but it is in every count and so cancels out
// when two counts are compared.
int open_descriptors() {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) n += e.is_symlink() ? 1 : 0;
    return n;
}

}  // namespace

TEST_F(FindTest, SearchesHoldTheirDirectoryOnlyWhileTheyRun) {
    uint8_t rec[FIND_RECORD_SIZE];
    int before = open_descriptors();
    // Each call overwrites the record of the search before it, so nothing can ever finish the
    // earlier ones.
    for (int i = 0; i < 500; ++i) ASSERT_EQ(find_first("C:\\OVX\\*.*", 0, rec), 0);  // never finished
    EXPECT_LE(open_descriptors(), before + 64);  // one per slot at most
    before = open_descriptors();
    EXPECT_EQ(names("C:\\*.*", 0x16).size(), 6u);  // run to the end
    EXPECT_LE(open_descriptors(), before);
}

TEST_F(FindTest, TheTransferAreaIsPutBackAndSearchesInterleave) {
    uint8_t mine[FIND_RECORD_SIZE];
    // A caller's own transfer area must still be set after the searches, which work on records of
    // their own.
    dos_set_dta(mine);
    uint8_t a[FIND_RECORD_SIZE], b[FIND_RECORD_SIZE];
    ASSERT_EQ(find_first("C:\\*.*", 0, a), 0);
    ASSERT_EQ(find_first("C:\\OVX\\*.*", 0, b), 0);
    EXPECT_EQ(dos_get_dta(), mine);
    // Starting b in between must not move a, which steps from A.TXT to BIG.DAT. The only plain
    // file of OVX is already in b, so b then ends.
    ASSERT_EQ(find_next(a), 0);
    FindEntry e;
    decode_find_record(a, &e);
    EXPECT_STREQ(e.name, "BIG.DAT");
    decode_find_record(b, &e);
    EXPECT_STREQ(e.name, "ASDB.RVK");
    EXPECT_EQ(find_next(b), DOSERR_NO_MORE_FILES);
    // A copy of a record goes on from where the copy was taken.
    uint8_t copy[FIND_RECORD_SIZE];
    // The copy and the original must both step from BIG.DAT to the same next entry and stay equal
    // byte for byte, so advancing one does not advance the other.
    std::memcpy(copy, a, sizeof a);
    ASSERT_EQ(find_next(a), 0);
    ASSERT_EQ(find_next(copy), 0);
    EXPECT_EQ(std::memcmp(a, copy, sizeof a), 0);
    // The area is a local array, so the pointer to it must be dropped before the test returns.
    dos_set_dta(nullptr);
}

TEST_F(FindTest, RecordLayout) {
    uint8_t rec[FIND_RECORD_SIZE];
    ASSERT_EQ(find_first("C:\\BIG.DAT", 0, rec), 0);
    // Packed this is 0x585D6000: the time 0x6000 in the low word, stored at 22, and the date
    // 0x585D in the high word, stored at 24.
    uint32_t packed = packed_date_time(2024, 2, 29, 12, 0, 0);
    EXPECT_EQ(rec[21], DA_ARCHIVE);
    EXPECT_EQ(rec[22] | rec[23] << 8, int(packed & 0xFFFF));
    EXPECT_EQ(rec[24] | rec[25] << 8, int(packed >> 16));
    // 5 GiB: 0x1'40000000, the low half at 26, the high half at 8.
    EXPECT_EQ(rec[26] | rec[27] << 8 | rec[28] << 16 | uint32_t(rec[29]) << 24, 0x40000000u);
    EXPECT_EQ(rec[8] | rec[9] << 8 | rec[10] << 16 | uint32_t(rec[11]) << 24, 1u);
    EXPECT_STREQ(reinterpret_cast<char*>(rec + 30), "BIG.DAT");
}

TEST_F(FindTest, VolumeLabelDropsTheDotAfterTheEighthCharacter) {
    // Room for eight characters, a dot, three more and the terminating zero.
    char label[13];
    EXPECT_STREQ(volume_label('C', label), "LONGLABEL12");
    std::string d = lay_out("d", "drive D\nlabel DATA\n");
    std::string e = lay_out("e", "drive E\n");
    use_drives(d + ";" + e);
    EXPECT_STREQ(volume_label('D', label), "DATA");
    // A drive without a label and a drive that does not exist both give an empty string; the
    // letter may be lower case.
    EXPECT_STREQ(volume_label('e', label), "");
    EXPECT_STREQ(volume_label('Q', label), "");
}

TEST_F(FindTest, TheFixtureVerbLaysOutTheSameDrive) {
    const char* build = std::getenv("OVX_BUILD");
    if (!build || !std::filesystem::exists(std::string(build) + "/ovxcat")) GTEST_SKIP() << "ovxcat is not built";
    std::ofstream(host("drive.txt")) << description;
    std::string command = std::string(build) + "/ovxcat drive " + host("drive.txt") + " " + host("verb") + " > " +
                          host("entry.txt");
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::string entry;
    std::getline(std::ifstream(host("entry.txt")), entry);
    EXPECT_EQ(entry, "C=" + std::filesystem::canonical(host("verb")).string() + ",label=LONGLABEL12");
    // Must be taken before use_drives points C at the tree the verb built, or that tree would be
    // compared with itself.
    std::vector<Listed> first = search("C:\\*.*", 0x1E);
    use_drives(entry);
    EXPECT_EQ(search("C:\\*.*", 0x1E), first);
    // A bad description names its line.
    std::ofstream(host("bad.txt")) << "label X\nfile a.txt size=lots\n";
    command = std::string(build) + "/ovxcat drive " + host("bad.txt") + " " + host("bad") + " 2> " + host("err.txt");
    EXPECT_NE(std::system(command.c_str()), 0);
    std::string err;
    std::getline(std::ifstream(host("err.txt")), err);
    EXPECT_NE(err.find("line 2: bad size=lots"), std::string::npos) << err;
}

namespace {

// Counts the files below a directory, keeping one search open per level.
int walk(const std::string& dir) {
    int files = 0;
    // Each level of the recursion has its own record, so the search of a parent can go on after
    // its subfolders are done.
    uint8_t rec[FIND_RECORD_SIZE];
    for (int r = find_first((dir + "\\*.*").c_str(), DA_DIRECTORY, rec); r == 0; r = find_next(rec)) {
        FindEntry e;
        decode_find_record(rec, &e);
        // Skips "." and "..", which would otherwise send the walk round in circles.
        if (e.name[0] == '.') continue;
        files += (e.attributes & DA_DIRECTORY) ? walk(dir + "\\" + e.name) : 1;
    }
    return files;
}

}  // namespace

// Forty nested folders, A, A/B and so on, starting again at A after Z, with two files in each make
// 80.
TEST_F(FindTest, DeepWalksKeepEveryLevelsSearch) {
    std::string description, path;
    for (int level = 0; level < 40; ++level) {
        if (level) path += '/';
        path += char('A' + level % 26);
        description += "file " + path + "/ONE.TXT\nfile " + path + "/TWO.TXT\n";
    }
    use_drives(lay_out("deep", description));
    uint8_t abandoned[FIND_RECORD_SIZE];
    // More abandoned searches than the 64 slots allowed for above, so the walk has to manage when
    // none is left unused.
    for (int i = 0; i < 100; ++i) ASSERT_EQ(find_first("C:\\*.*", DA_DIRECTORY, abandoned), 0);
    EXPECT_EQ(walk("C:"), 80);
}
