// DOS path resolution: drives, current directories, case, confinement.
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "dos_fixture.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/dos_path.h"

namespace {

// Drives C and D lie in the scratch directory beside a directory "secret" that belongs to neither.
// Links in C lead both into it and to a place within C, so the tests can tell confinement from a
// plain refusal of links.
class PathTest : public DosTest {
protected:
    void SetUp() override {
        DosTest::SetUp();
        std::string c = lay_out("c", R"(
dir  users/joe/docs
file users/joe/docs/letter.txt size=3
file readme.txt size=1
file README.TXT size=2
file Mixed.Txt size=3
file "Long File Name.txt" size=4
dir  outside-name-too-long
)");
        std::string d = lay_out("d", "drive D\ndir tools\n");
        std::filesystem::create_directories(host("secret"));
        std::ofstream(host("secret/key.txt")) << "x";
        std::filesystem::create_directory_symlink(host("secret"), host("c/escape"));
        std::filesystem::create_directory_symlink(host("c/users/joe"), host("c/joelink"));
        // A relative link to a file: it leaves C by "..", where the escape link leaves it by an
        // absolute path to a directory.
        std::filesystem::create_symlink("../secret/key.txt", host("c/key.txt"));
        use_drives(c + ";" + d);
    }

    // The host path of a DOS path relative to scratch, "" when it does not resolve
    // to an existing entry.
    std::string where(const char* path) {
        DosPath p;
        if (dos_resolve(path, &p) != 0 || !p.exists) return "";
        // The prefix is made canonical so that it still matches when the temporary directory is
        // itself reached through a link. A host path outside scratch comes back whole, and so
        // fails a comparison visibly.
        std::string prefix = std::filesystem::canonical(scratch).string() + "/";
        return p.host.compare(0, prefix.size(), prefix) == 0 ? p.host.substr(prefix.size()) : p.host;
    }
};

}  // namespace

// The current directory is two levels deep, so "..\\..\\README.TXT" reaches the root exactly. A
// drive letter without a backslash starts at that drive's own current directory: "C:DOCS" is under
// USERS\JOE, while "D:TOOLS" starts at D's root because D's directory has not been changed.
TEST_F(PathTest, PathsResolveOnTheirDriveFromRootOrCurrentDirectory) {
    ASSERT_EQ(dos_chdir("C:\\USERS\\JOE"), 0);
    struct Case {
        const char* path;
        const char* host;
    } cases[] = {
        {"C:\\USERS\\JOE\\DOCS\\LETTER.TXT", "c/users/joe/docs/letter.txt"},
        {"c:/users/joe/docs/letter.txt", "c/users/joe/docs/letter.txt"},
        {"DOCS\\LETTER.TXT", "c/users/joe/docs/letter.txt"},
        {"C:DOCS", "c/users/joe/docs"},
        {".\\DOCS\\..\\DOCS\\.\\LETTER.TXT", "c/users/joe/docs/letter.txt"},
        {"..\\..\\README.TXT", "c/README.TXT"},
        {"\\..\\..\\README.TXT", "c/README.TXT"},  // ".." at the root stays at the root
        {"C:\\..", "c"},
        {"D:TOOLS", "d/tools"},
        {"C:", "c/users/joe"},
    };
    for (const Case& k : cases) EXPECT_EQ(where(k.path), k.host) << k.path;
}

// The layout holds both readme.txt and README.TXT, which are one DOS name. The upper case spelling
// wins whichever case is typed, so the lower case file cannot be reached. Long host names get no
// short alias, and typing them in full does not help either.
TEST_F(PathTest, NamesAreFoundWhateverTheirCaseAndLongNamesAreNot) {
    struct Case {
        const char* path;
        const char* host;
    } cases[] = {
        {"\\README.TXT", "c/README.TXT"},  // upper case spelling before a.txt's lower one
        {"\\readme.txt", "c/README.TXT"},
        {"\\MIXED.TXT", "c/Mixed.Txt"},
        {"\\mixed.txt", "c/Mixed.Txt"},
        {"\\LONGFI~1.TXT", ""},
        {"\\Long File Name.txt", ""},
        {"\\OUTSIDE-NAME-TOO-LONG", ""},
    };
    for (const Case& k : cases) EXPECT_EQ(where(k.path), k.host) << k.path;
}

// What is known of a directory's mixed-case names between lookups follows
// every change made to it, by this process or any other.
TEST_F(PathTest, NamesOfMixedCaseAreFoundAsTheyComeAndGo) {
    namespace fs = std::filesystem;
    // The steps run in order on one directory, and each starts from what the earlier ones left.
    // The changes use the host's file functions directly, so the DOS layer is not told of them and
    // has to notice by itself.
    struct Step {
        const char* what;
        void (*change)(const std::string& c);
        const char* path;
        const char* found;  // "" when missing
    };
    // The first lookup finds nothing on purpose: if "missing" were remembered without a check, the
    // file made by the next step would stay hidden.
    const Step steps[] = {
        {"missing at first", [](const std::string&) {}, "\\NEW.TXT", ""},
        {"made elsewhere", [](const std::string& c) { std::ofstream(c + "/New.Txt") << "1"; }, "\\NEW.TXT",
         "c/New.Txt"},
        {"an upper case one made too",
         [](const std::string& c) { std::ofstream(c + "/NEW.TXT") << "2"; }, "\\NEW.TXT", "c/NEW.TXT"},
        {"the upper case one gone", [](const std::string& c) { fs::remove(c + "/NEW.TXT"); }, "\\NEW.TXT",
         "c/New.Txt"},
        {"renamed to another name", [](const std::string& c) { fs::rename(c + "/New.Txt", c + "/Old.Txt"); },
         "\\NEW.TXT", ""},
        {"found under that name", [](const std::string&) {}, "\\OLD.TXT", "c/Old.Txt"},
        {"a preferred spelling comes", [](const std::string& c) { std::ofstream(c + "/OLD.txt") << "3"; },
         "\\OLD.TXT", "c/OLD.txt"},
        {"removed", [](const std::string& c) { fs::remove(c + "/OLD.txt"); fs::remove(c + "/Old.Txt"); },
         "\\OLD.TXT", ""},
        {"the directory put aside and another made in its place",
         [](const std::string& c) {
             // The change is made at users, two levels above the directory that is searched. The
             // path reads the same as before, but docs is now another directory, and only this new
             // one holds Note.Txt.
             fs::rename(c + "/users", c + "/aside");
             fs::create_directories(c + "/users/joe/docs");
             std::ofstream(c + "/users/joe/docs/Note.Txt") << "4";
         },
         "\\USERS\\JOE\\DOCS\\NOTE.TXT", "c/users/joe/docs/Note.Txt"},
        {"the one above renamed: the path leads elsewhere",
         [](const std::string& c) {
             // The first tree returns to its old name and has no Note.Txt, so an answer kept by
             // path text alone would still give the file that is now under other.
             fs::rename(c + "/users", c + "/other");
             fs::rename(c + "/aside", c + "/users");
         },
         "\\USERS\\JOE\\DOCS\\NOTE.TXT", ""},
    };
    const std::string c = host("c");
    for (const Step& step : steps) {
        step.change(c);
        // The lookup after each step also serves the next one, as it lets the DOS layer learn a
        // state that the following change makes out of date.
        EXPECT_EQ(where(step.path), step.found) << step.what;
    }
}

TEST_F(PathTest, LinksOutOfTheRootAreNotFollowed) {
    EXPECT_EQ(where("C:\\ESCAPE"), "");
    EXPECT_EQ(where("C:\\ESCAPE\\KEY.TXT"), "");
    EXPECT_EQ(where("C:\\KEY.TXT"), "");
    // A link that stays within C is followed, and the host path keeps the link's own name,
    // joelink, rather than that of its target.
    EXPECT_EQ(where("C:\\JOELINK\\DOCS\\LETTER.TXT"), "c/joelink/docs/letter.txt");
    EXPECT_EQ(dos_open("C:\\ESCAPE\\KEY.TXT", O_RDONLY), -1);
    EXPECT_EQ(dos_open("C:\\KEY.TXT", O_RDONLY), -1);
    EXPECT_EQ(dos_error(), DOS_ENOENT);
    // Nor is one created through it.
    EXPECT_EQ(dos_create("C:\\ESCAPE\\NEW.TXT"), -1);
    // The return value alone would not show a file made behind the link, so the target directory
    // is looked at as well.
    EXPECT_FALSE(std::filesystem::exists(host("secret/NEW.TXT")));
}

// A missing last name is not an error: the call returns 0 with exists false, and the host path
// ends in the upper case name a new file would get. Directories that exist keep their host
// spelling, hence "users/joe/NEW.DAT", which is the 17 characters compared.
TEST_F(PathTest, CanonicalFormAndMissingLastName) {
    DosPath p;
    ASSERT_EQ(dos_resolve("c:\\users\\JOE\\docs\\..\\new.dat", &p), 0);
    EXPECT_EQ(p.drive, 'C');
    EXPECT_STREQ(p.dos, "\\USERS\\JOE\\NEW.DAT");
    EXPECT_FALSE(p.exists);
    EXPECT_EQ(p.host.substr(p.host.size() - 17), "users/joe/NEW.DAT");
    // Only the last name may be missing. A missing directory, a file used as a directory and a
    // last name that is not a valid DOS name all give "path not found", while an unmapped letter
    // has its own error.
    EXPECT_EQ(dos_resolve("C:\\NOWHERE\\NEW.DAT", &p), DOSERR_PATH_NOT_FOUND);
    EXPECT_EQ(dos_resolve("C:\\README.TXT\\X", &p), DOSERR_PATH_NOT_FOUND);
    EXPECT_EQ(dos_resolve("Q:\\X", &p), DOSERR_INVALID_DRIVE);
    EXPECT_EQ(dos_resolve("C:\\NOT A NAME", &p), DOSERR_PATH_NOT_FOUND);
}

TEST_F(PathTest, PathsOf128CharactersOrMoreFailWithError7) {
    std::string path = "C:";
    while (path.size() + 9 <= 127) path += "\\ABCDEFGH";
    path += '\\';
    path.append(127 - path.size(), 'X');
    ASSERT_EQ(path.size(), 127u);
    // Cleared first, so that the number tested below can only come from this open.
    set_dos_error(0);
    EXPECT_EQ(dos_open(path.c_str(), O_RDONLY), -1);
    EXPECT_NE(dos_error(), DOS_E2BIG);  // not too long, just missing
    std::string long_path = path + "X";
    EXPECT_EQ(dos_open(long_path.c_str(), O_RDONLY), -1);
    EXPECT_EQ(dos_error(), DOS_E2BIG);
    EXPECT_EQ(dos_mkdir(long_path.c_str()), -1);
    EXPECT_EQ(dos_error(), DOS_E2BIG);
    // Short text that grows too long against a deep current directory.
    std::string deep = "C:";
    std::filesystem::path h = host("c");
    // This stops at 119 characters, with the same directories gathered in h for the host. The name
    // opened below has 21, short in itself, but with the joining backslash the full path has 141.
    while (deep.size() + 9 <= 120) {
        deep += "\\ABCDEFGH";
        h /= "ABCDEFGH";
    }
    std::filesystem::create_directories(h);
    ASSERT_EQ(dos_chdir(deep.c_str()), 0);
    EXPECT_EQ(dos_open("ABCDEFGH\\ABCDEFGH.TXT", O_RDONLY), -1);
    EXPECT_EQ(dos_error(), DOS_E2BIG);
}

TEST_F(PathTest, EachDriveKeepsItsCurrentDirectory) {
    char cwd[DOS_CWD_SIZE];
    ASSERT_EQ(dos_chdir("C:\\USERS\\JOE"), 0);
    ASSERT_EQ(dos_chdir("D:\\TOOLS"), 0);  // changes D's directory, not the current drive
    EXPECT_STREQ(dos_getcwd(cwd, sizeof cwd), "C:\\USERS\\JOE");
    // Disk numbers start at 0 for A here, so 3 is D. In dos_drive_directory they start at 1 for A,
    // so the same 3 means C; mixing them up gives the wrong drive without any error.
    dos_select_disk(3);
    EXPECT_EQ(dos_current_disk(), 3);
    EXPECT_STREQ(dos_getcwd(cwd, sizeof cwd), "D:\\TOOLS");
    ASSERT_EQ(dos_drive_directory(3, cwd, sizeof cwd), 0);
    EXPECT_STREQ(cwd, "\\USERS\\JOE");
    dos_select_disk(16);  // Q is not mapped
    EXPECT_EQ(dos_current_disk(), 3);
    // A failed change, to a missing directory or to a file, must leave the old current directory
    // in place.
    EXPECT_EQ(dos_chdir("C:\\NOWHERE"), -1);
    EXPECT_EQ(dos_error(), DOS_ENOENT);
    EXPECT_EQ(dos_chdir("C:\\README.TXT"), -1);
    ASSERT_EQ(dos_drive_directory(3, cwd, sizeof cwd), 0);
    EXPECT_STREQ(cwd, "\\USERS\\JOE");
    char small[5];
    // "D:\TOOLS" needs 9 bytes with its final zero, so a buffer of 5 gets a null pointer and not a
    // cut path.
    EXPECT_EQ(dos_getcwd(small, sizeof small), nullptr);
}

TEST_F(PathTest, HostDirectoriesInsideADriveTranslate) {
    std::string dos;
    ASSERT_EQ(dos_path_from_host(host("c/users/joe").c_str(), &dos), 0);
    EXPECT_EQ(dos, "C:\\USERS\\JOE");
    ASSERT_EQ(dos_path_from_host(host("d").c_str(), &dos), 0);
    EXPECT_EQ(dos, "D:\\");
    // 1 means that the directory has no DOS path: this one is outside both drives, and the next
    // has a name that does not fit 8.3.
    EXPECT_EQ(dos_path_from_host(host("secret").c_str(), &dos), 1);
    EXPECT_EQ(dos_path_from_host(host("c/outside-name-too-long").c_str(), &dos), 1);
    // DOS names all the way, but too long a path for DOS: 2, and the path.
    std::string deep = "c", dos_deep = "C:";
    // Each level adds 9 characters, the separator and a name such as DIR10000, so 14 levels make 2
    // + 126 = 128, one more than the 127 that a path may have.
    for (int i = 0; i < 14; ++i) {
        deep += "/DIR" + std::to_string(10000 + i);
        dos_deep += "\\DIR" + std::to_string(10000 + i);
    }
    std::filesystem::create_directories(host(deep));
    EXPECT_EQ(dos_path_from_host(host(deep).c_str(), &dos), 2);
    EXPECT_EQ(dos, dos_deep);
    EXPECT_EQ(dos.size(), 2u + 14 * 9);
    // The lower case twin of README.TXT is not reachable, so it does not translate.
    std::filesystem::create_directory(host("c/twin"));
    std::filesystem::create_directory(host("c/TWIN"));
    // Translating it would give C:\TWIN, and that path resolves to the upper case directory, not
    // to this one.
    EXPECT_EQ(dos_path_from_host(host("c/twin").c_str(), &dos), 1);
    EXPECT_EQ(dos_path_from_host(host("c/TWIN").c_str(), &dos), 0);
}
