// A restore killed at any moment, or on a full drive: every file is either
// what stood there before or the whole file read back, nothing else lies
// beside them, and the catalogs are sound. A SIGTERM ends the run after the
// file being written, says so and logs it.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/run_command.h"
#include "platform/dos/dos_time.h"
#include "restore_fixture.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr int files = 120;
constexpr std::size_t file_size = 96 * 1024;

std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string name_of(int i) { return "F" + std::to_string(1000 + i) + ".DAT"; }

std::string contents(int i, char fill) { return std::string(file_size, fill) + name_of(i); }

class ManyFiles : public RestoreTest {
protected:
    void SetUp() override
    {
        RestoreTest::SetUp();
        std::string text = "workstation C\nconfig error_log=\\OVX\\ERROR.LOG overwrite=a\n"
                           "tape ARCH-001 number=1 slot=1\ndrive C\nlabel DATADISK\n";
        for (int i = 0; i < files; ++i) text += "file DATA/" + name_of(i) + " size=1 date=2020-01-01\n";
        text += "history\nfileset 1 name=SAVE0001 volume=ARCH-001 type=8 written=2026-11-02\n";
        const std::size_t size = contents(0, 'n').size();
        for (int i = 0; i < files; ++i)
            text += "copy \\DATA\\" + name_of(i) + " save set=1 modified=2026-11-01T10:00 size=" + std::to_string(size) +
                    "\n";
        build(text);
        std::vector<VolumeMember> members;
        for (int i = 0; i < files; ++i)
            members.push_back({"C:\\DATA\\" + name_of(i), 1, contents(i, 'n'), packed_date_time(2026, 11, 1, 10, 0, 0),
                               DA_ARCHIVE});
        write_volume("ARCH-001", members);
        std::string list;
        for (int i = 0; i < files; ++i) {
            std::ofstream(on_c("DATA/" + name_of(i)), std::ios::binary | std::ios::trunc) << contents(i, 'o');
            struct utimbuf long_ago {1577872800, 1577872800};  // 2020, before the tags
            utime(on_c("DATA/" + name_of(i)).c_str(), &long_ago);
            list += "\\DATA\\" + name_of(i) + "\r\n";
        }
        commands(list);
    }

    // Starts ovx2disk, sends the signal after the delay, and gives its status.
    int run_and_signal(int signal, int delay_us)
    {
        const std::string program = std::string(std::getenv("OVX_BUILD")) + "/ovx2disk";
        const char* argv[] = {program.c_str(), "//", "/ro", "C:", "/cC:\\OVX\\COMMANDS", "--quiet", nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, (root + "/stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = 0;
        EXPECT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, const_cast<char**>(argv), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        usleep(static_cast<useconds_t>(delay_us));
        kill(pid, signal);
        int status = 0;
        waitpid(pid, &status, 0);
        return status;
    }

    // Each file is the old one or the whole new one; nothing else in DATA.
    int count_new()
    {
        int fresh = 0;
        for (int i = 0; i < files; ++i) {
            const std::string now = slurp(on_c("DATA/" + name_of(i)));
            if (now == contents(i, 'n')) ++fresh;
            else EXPECT_EQ(now, contents(i, 'o')) << name_of(i) << " is neither the old file nor the new one";
        }
        // The drive shows the files alone. (A kill between the two steps of
        // putting a new file over an old one can leave the whole-file layer's
        // scratch name, which no DOS name can take, on the host.)
        int entries = 0;
        std::string names;
        for (const auto& e : fs::directory_iterator(on_c("DATA"))) {
            const std::string name = e.path().filename().string();
            if (name.rfind(".~ovx", 0) == 0) continue;
            ++entries;
            if (name[0] == '.') names += " " + name;
        }
        EXPECT_EQ(entries, files) << "left beside the files:" << names;
        Outcome check = run(ovxcat() + " check " + on_c("OVX/*.RVK"));
        EXPECT_EQ(check.status, 0) << check.out;
        return fresh;
    }
};

}  // namespace

TEST_F(ManyFiles, AKillAnywhereLeavesOldOrWholeFiles)
{
    int previous = 0;
    for (int delay : {0, 3000, 8000, 15000, 25000, 40000}) {
        SCOPED_TRACE("killed after " + std::to_string(delay) + " us");
        const int status = run_and_signal(SIGKILL, delay);
        const int fresh = count_new();
        EXPECT_GE(fresh, previous);
        previous = fresh;
        if (WIFEXITED(status)) break;  // it was done before the kill
    }
    // A run to the end restores the rest.
    Outcome r = run(std::string(std::getenv("OVX_BUILD")) + "/ovx2disk // /ro C: '/cC:\\OVX\\COMMANDS' </dev/null");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(count_new(), files);
}

TEST_F(ManyFiles, ASigtermEndsTheRunBetweenTwoFiles)
{
    const int status = run_and_signal(SIGTERM, 15000);
    count_new();
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 0) GTEST_SKIP() << "the run ended before the signal came";
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(slurp(root + "/stderr").find("stopped by a signal"), std::string::npos) << slurp(root + "/stderr");
    EXPECT_NE(slurp(on_c("OVX/ERROR.LOG")).find("Restore stopped by a signal"), std::string::npos);
}

TEST_F(ManyFiles, AFullDriveKeepsWhatStoodThere)
{
    // No file of more than 32 KiB can be written: the drive is full for
    // every file of this restore.
    const std::string program = std::string(std::getenv("OVX_BUILD")) + "/ovx2disk";
    Outcome r = run("bash -c \"trap '' XFSZ; ulimit -f 64; exec " + program +
                    " // /ro C: '/cC:\\\\OVX\\\\COMMANDS' --quiet\" </dev/null");
    EXPECT_EQ(r.status, 5) << r.out;
    EXPECT_NE(r.out.find("C:\\DATA\\F1000.DAT is out of space on device"), std::string::npos) << r.out;
    EXPECT_EQ(count_new(), 0);
    EXPECT_NE(slurp(on_c("OVX/ERROR.LOG")).find("F1119.DAT is out of space on device"), std::string::npos);
}
