// ovxshell: the stand-in for the suite's shell. It runs "ovxmenu //"; after
// exit code 255 it runs the engine command that the menu program left in
// "command.bat" in the catalog directory (engine_run.h), and starts
// "ovxmenu //" again. It ends with the menu program's exit code when that is
// 0 or 1 (or anything but 255).
//
//   ovxshell [PROGRAM]    PROGRAM defaults to the ovxmenu beside ovxshell,
//                         else ovxmenu on PATH
//   ovxshell --help | --version
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "catalog/catalog.h"
#include "engine_run.h"
#include "engines/common/answer_line.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/drives.h"
#include "shell/messages.h"

namespace {

constexpr int engine_command_waiting = 255;

std::string program_beside_us()
{
    char exe[4096];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return "ovxmenu";
    exe[n] = '\0';
    std::string path(exe);
    const std::string::size_type slash = path.rfind('/');
    std::string beside = path.substr(0, slash + 1) + "ovxmenu";
    return ::access(beside.c_str(), X_OK) == 0 ? beside : "ovxmenu";
}

// Runs "program //" and returns its exit code, or -1 when it could not run.
int run_menu_program(const std::string& program)
{
    struct sigaction ignore {}, old_int {}, old_quit {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGINT, &ignore, &old_int);
    sigaction(SIGQUIT, &ignore, &old_quit);
    const pid_t pid = ::fork();
    if (pid == 0) {
        sigaction(SIGINT, &old_int, nullptr);
        sigaction(SIGQUIT, &old_quit, nullptr);
        ::execlp(program.c_str(), program.c_str(), "//", static_cast<char*>(nullptr));
        std::fprintf(stderr, "ovxshell: cannot start %s: %s\n", program.c_str(), std::strerror(errno));
        ::_exit(127);
    }
    int status = 0;
    int result = -1;
    if (pid > 0) {
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        if (WIFEXITED(status)) result = WEXITSTATUS(status);
        else if (WIFSIGNALED(status)) result = 128 + WTERMSIG(status);
    }
    sigaction(SIGINT, &old_int, nullptr);
    sigaction(SIGQUIT, &old_quit, nullptr);
    return result;
}

void print_message(int, int, const char* line) { std::fprintf(stderr, "ovxshell:%s\n", line); }

// Runs the batch file that the menu program left for the engines.
void run_engine_command()
{
    install_message_handler(print_message);
    forward_storage_messages();
    locate_catalog_dir();
    std::string host;
    const char* batch = catalog_path("\\command.bat");
    std::string line;
    if (dos_host_path(batch, &host) != 0 || read_batch_file(host, &line) != 0) {
        std::printf("\novxshell: the batch file %s cannot be read\n", batch);
    } else {
        std::printf("\novxshell: running %s\n", line.c_str());
        std::fflush(stdout);
        std::string message;
        const int code = run_batch_line(line, &message);
        if (code < 0) std::printf("ovxshell: %s\n", message.c_str());
        else if (code != 0) std::printf("ovxshell: the engine ended with exit code %d\n", code);
    }
    std::printf("ovxshell: press Enter to start ovxmenu again.\n");
    std::fflush(stdout);
    std::string answer;
    read_answer_line(&answer);
}

// The programs this shell runs are one DOS session: a file for their current
// drive and directory (platform/dos/drives.h), so that the menu program comes
// back after an engine in the directory the user was in. An inherited session
// is kept. Returns the file to remove at the end, or empty.
std::string start_dos_session()
{
    const char* inherited = std::getenv(dos_session_variable);
    if (inherited && *inherited) return "";
    const char* dir = std::getenv("XDG_RUNTIME_DIR");
    if (!dir || !*dir || ::access(dir, W_OK) != 0) dir = std::getenv("TMPDIR");
    if (!dir || !*dir) dir = "/tmp";
    std::string name = std::string(dir) + "/ovxshell-session-XXXXXX";
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return "";
    ::close(fd);
    ::setenv(dos_session_variable, name.c_str(), 1);
    return name;
}

constexpr char usage_text[] =
    "usage: ovxshell [PROGRAM]\n"
    "       ovxshell --help | --version\n"
    "\n"
    "The stand-in for the suite's shell: runs \"PROGRAM //\" (the ovxmenu beside\n"
    "ovxshell, else ovxmenu on PATH). When it ends with exit code 255, runs the\n"
    "engine command waiting in command.bat in the catalog directory (ovx2tape,\n"
    "ovx2disk, viduzed or dedidid, beside ovxshell or on PATH) and starts it\n"
    "again after Enter. Ends with the menu program's exit code (127 when it\n"
    "cannot start it), 2 for a wrong command line. See ovxshell(1).\n";

int wrong_command_line(const char* arg)
{
    std::fprintf(stderr, "ovxshell: unknown option \"%s\" (try ovxshell --help)\n", arg);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 2) {
        std::fprintf(stderr, "usage: ovxshell [PROGRAM]  (try ovxshell --help)\n");
        return 2;
    }
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(usage_text, stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("ovxshell %s\n", OVX_VERSION);
        return 0;
    }
    // A program's name never begins with "-": that is an option mistyped.
    if (argc == 2 && argv[1][0] == '-') return wrong_command_line(argv[1]);
    const std::string program = argc == 2 ? argv[1] : program_beside_us();
    std::string error;
    if (dos_init(&error) != 0) {
        std::fprintf(stderr, "ovxshell: %s\n", error.c_str());
        return 1;
    }
    const std::string session = start_dos_session();
    for (;;) {
        const int code = run_menu_program(program);
        if (code != engine_command_waiting) {
            if (!session.empty()) ::unlink(session.c_str());
            return code < 0 ? 1 : code;
        }
        run_engine_command();
    }
}
