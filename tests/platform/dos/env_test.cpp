// PATH, find_on_path, the command interpreter and the printer.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "dos_fixture.h"
#include "platform/dos/dos_env.h"
#include "platform/dos/dos_file.h"

namespace {

// Runs program search, command execution and printing against two small drives, with the settings
// put in place by EnvGuard objects that undo themselves at the end of their scope. The results are
// judged by what lands on the host: this helper reads back a file that a command or the printer
// wrote. It returns an empty string both for an empty file and for one that cannot be opened, so
// expecting text also proves that the file exists.
std::string contents(const std::string& path) {
    std::stringstream s;
    s << std::ifstream(path).rdbuf();
    return s.str();
}

class EnvTest : public DosTest {
protected:
    // ASDB.RVK lies on both drives, so the path a search returns tells which entry won. The
    // directory tools is in lower case on the host, to be reached as D:\TOOLS. C comes first in
    // the table and its root becomes the current directory, where HERE.TXT is found without a
    // path.
    void SetUp() override {
        DosTest::SetUp();
        std::string c = lay_out("c", "file OVX/ASDB.RVK size=4\ndir DESK\nfile HERE.TXT\n");
        std::string d = lay_out("d", "drive D\nfile tools/tool.exe size=1\nfile OVX/ASDB.RVK size=8\n");
        use_drives(c + ";" + d);
    }
};

}  // namespace

TEST_F(EnvTest, FindOnPathThroughOvxPath) {
    // Holds an empty entry and one that ends in a backslash: the first must be passed over, and
    // the second must not give a doubled backslash in the result.
    EnvGuard path("OVX_PATH", "D:\\TOOLS;;C:\\OVX\\;D:\\OVX");
    EXPECT_STREQ(dos_path_variable(), "D:\\TOOLS;;C:\\OVX\\;D:\\OVX");
    struct Case {
        const char* name;
        int found;
        const char* result;
    } cases[] = {
        {"ASDB.RVK", 1, "C:\\OVX\\ASDB.RVK"},  // the first entry that has it
        {"tool.exe", 1, "D:\\TOOLS\\tool.exe"},
        {"C:\\HERE.TXT", 1, "C:\\HERE.TXT"},  // readable as given
        {"HERE.TXT", 1, "HERE.TXT"},          // in the current directory
        {"NONE.TXT", 0, "NONE.TXT"},
        {"DESK", 0, "DESK"},  // a directory is not a readable file
    };
    for (const Case& k : cases) {
        char name[40];
        std::snprintf(name, sizeof name, "%s", k.name);
        EXPECT_EQ(find_on_path(name, sizeof name), k.found) << k.name;
        EXPECT_STREQ(name, k.result) << k.name;
    }
    // C:\OVX\ASDB.RVK has 15 characters and needs 16 bytes with its end mark. The search then
    // reports 0 and leaves the name as it was, not cut short.
    char tiny[12] = "ASDB.RVK";  // no found path fits
    EXPECT_EQ(find_on_path(tiny, sizeof tiny), 0);
    EXPECT_STREQ(tiny, "ASDB.RVK");
}

TEST_F(EnvTest, FindOnPathThroughTheHostPath) {
    EnvGuard ovx("OVX_PATH", nullptr);
    // Only absolute directories that lie on a drive can be given a DOS name, so /usr/bin and the
    // relative entry drop out. The order of the rest is kept, which is why D:\OVX now wins over
    // C:\OVX.
    std::string host_path = "/usr/bin:" + host("d/tools") + ":" + host("d/OVX") + ":relative:" + host("c/OVX");
    EnvGuard path("PATH", host_path.c_str());
    EXPECT_STREQ(dos_path_variable(), "D:\\TOOLS;D:\\OVX;C:\\OVX");
    char name[40] = "ASDB.RVK";
    EXPECT_EQ(find_on_path(name, sizeof name), 1);
    EXPECT_STREQ(name, "D:\\OVX\\ASDB.RVK");
}

TEST_F(EnvTest, TheDosCommandRunsInTheCurrentDirectory) {
    {
        EnvGuard comspec("COMSPEC", nullptr), shell("SHELL", nullptr);
        EXPECT_STREQ(dos_comspec(), "/bin/sh");
    }
    EnvGuard comspec("COMSPEC", "/bin/sh");
    ASSERT_EQ(dos_chdir("C:\\DESK"), 0);
    EXPECT_EQ(dos_run_command("pwd > out.txt; exit 3"), 3);
    // The shell prints a path without links, so the expected one is made canonical too.
    EXPECT_EQ(contents(host("c/DESK/out.txt")), std::filesystem::canonical(host("c/DESK")).string() + "\n");
}

// An interpreter that cannot be run gives way to the next one, and the
// command's output says so before the command's own.
TEST_F(EnvTest, AnInterpreterThatCannotRunGivesWayToTheNext) {
    // The script prints a line of its own and then hands its arguments to /bin/sh, so the output
    // shows whether it was the interpreter that ran the command.
    const std::string script = host("marked-sh");
    std::ofstream(script) << "#!/bin/sh\necho marked\nexec /bin/sh \"$@\"\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    const std::string plain = host("c/HERE.TXT");  // not executable
    const std::string missing = host("no-such-shell");
    const std::string directory = host("c");
    struct Case {
        const char* comspec;
        const char* shell;
        const char* output;
    };
    const Case cases[] = {
        {script.c_str(), missing.c_str(), "marked\nran\n"},
        {missing.c_str(), script.c_str(),
         "COMSPEC @missing cannot be run (No such file or directory); the command runs with SHELL @script\n"
         "marked\nran\n"},
        {plain.c_str(), nullptr,
         "COMSPEC @plain cannot be run (Permission denied); the command runs with /bin/sh\nran\n"},
        {"", missing.c_str(),
         "SHELL @missing cannot be run (No such file or directory); the command runs with /bin/sh\nran\n"},
        {directory.c_str(), missing.c_str(),
         "COMSPEC @c cannot be run (Permission denied); the command runs with SHELL @missing\n"
         "SHELL @missing cannot be run (No such file or directory); the command runs with /bin/sh\nran\n"},
    };
    const std::string out = host("output.txt");
    for (const Case& c : cases) {
        EnvGuard comspec("COMSPEC", c.comspec), shell("SHELL", c.shell);
        // Text still buffered in stdout would otherwise be written into the capture file once
        // descriptor 1 points there.
        std::fflush(stdout);
        const int saved = dup(STDOUT_FILENO);
        const int file = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(file, 0);
        dup2(file, STDOUT_FILENO);
        // Nothing flushes stdout between this call and the return of descriptor 1, so the notice
        // has to reach the descriptor before the call ends.
        const int result = dos_run_command("echo ran");
        dup2(saved, STDOUT_FILENO);
        close(file);
        close(saved);
        std::string expected = c.output;
        // The marks stand for scratch paths, which are known only at run time.
        for (const auto& [mark, path] : {std::pair<std::string, std::string>{"@missing", missing},
                                         {"@script", script}, {"@plain", plain}, {"@c", directory}}) {
            for (auto at = expected.find(mark); at != std::string::npos; at = expected.find(mark))
                expected.replace(at, mark.size(), path);
        }
        EXPECT_EQ(result, 0) << c.comspec;
        EXPECT_EQ(contents(out), expected) << c.comspec;
    }
}

TEST_F(EnvTest, PrinterFileIsAppendedTo) {
    std::string out = host("prn.txt");
    EnvGuard prn("OVX_PRN", out.c_str());
    // The second round would leave a single line if opening cut the file to nothing.
    for (int i = 0; i < 2; ++i) {
        FILE* p = prn_open();
        ASSERT_NE(p, nullptr);
        std::fputs("line\n", p);
        EXPECT_EQ(prn_close(p), 0);
    }
    EXPECT_EQ(contents(out), "line\nline\n");
}

TEST_F(EnvTest, PrinterCommandGetsTheTextAndNeverRunsIt) {
    std::string out = host("piped.txt");
    std::string setting = "|cat > '" + out + "'";
    EnvGuard prn("OVX_PRN", setting.c_str());
    FILE* p = prn_open();
    ASSERT_NE(p, nullptr);
    // Both shell forms of command substitution are in the text. If a shell took it as command
    // text, the file would appear and the output would differ from what was sent.
    std::string text = "$(touch " + host("pwned") + ") `touch " + host("pwned") + "`\n";
    std::fputs(text.c_str(), p);
    EXPECT_EQ(prn_close(p), 0);
    EXPECT_EQ(contents(out), text);
    EXPECT_FALSE(std::filesystem::exists(host("pwned")));
}

TEST_F(EnvTest, APrinterThatStopsReadingDoesNotEndTheProgram) {
    EnvGuard prn("OVX_PRN", "|exit 1");
    FILE* p = prn_open();
    ASSERT_NE(p, nullptr);
    // 64 blocks of 64 KiB make 4 MiB, far more than a pipe buffers, so writes go on after the
    // command has ended. Such a write raises SIGPIPE, which by default ends the process; here the
    // failure has to show in prn_close.
    std::string block(1 << 16, 'x');
    for (int i = 0; i < 64; ++i) std::fwrite(block.data(), 1, block.size(), p);
    EXPECT_EQ(prn_close(p), -1);
}

TEST_F(EnvTest, WithoutASettingOrLprThereIsNoPrinter) {
    EnvGuard prn("OVX_PRN", nullptr);
    // DESK is an empty directory, so as the whole PATH it leaves no lpr to be found.
    std::string empty_dir = host("c/DESK");
    EnvGuard path("PATH", empty_dir.c_str());
    EXPECT_EQ(prn_open(), nullptr);
    // A bar followed only by blanks names no command and counts as no printer.
    EnvGuard bare("OVX_PRN", "|  ");
    EXPECT_EQ(prn_open(), nullptr);
}
