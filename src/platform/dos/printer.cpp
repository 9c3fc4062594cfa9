// The printer PRN: a file appended to, or the configured command fed through a
// pipe. Only the configured command itself goes to the shell; nothing printed
// is ever part of a command line.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>

#include "platform/dos/dos_env.h"

namespace {

FILE* piped = nullptr;       // the open printer pipe, if any
pid_t child = -1;
struct sigaction saved_pipe;  // SIGPIPE disposition while a pipe is open

bool executable_on_host_path(const char* program) {
    const char* path = std::getenv("PATH");
    std::string rest = path ? path : "";
    size_t start = 0;
    while (start <= rest.size()) {
        size_t end = rest.find(':', start);
        if (end == std::string::npos) end = rest.size();
        std::string candidate = rest.substr(start, end - start) + "/" + program;
        if (end > start && access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

FILE* open_pipe(const char* command) {
    if (piped) return nullptr;  // one printer at a time
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return nullptr;
    pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return nullptr;
    }
    if (pid == 0) {
        dup2(fds[0], 0);
        execl("/bin/sh", "sh", "-c", command, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[0]);
    FILE* f = fdopen(fds[1], "w");
    if (!f) {
        close(fds[1]);
        waitpid(pid, nullptr, 0);
        return nullptr;
    }
    // A printer command that stops reading must not end the program.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &saved_pipe);
    piped = f;
    child = pid;
    return f;
}

}  // namespace

FILE* prn_open() {
    const char* setting = std::getenv("OVX_PRN");
    std::string target = setting ? setting : executable_on_host_path("lpr") ? "|lpr" : "";
    if (target.empty()) return nullptr;
    if (target[0] != '|') return std::fopen(target.c_str(), "a");
    size_t start = target.find_first_not_of(" \t", 1);
    if (start == std::string::npos) return nullptr;
    return open_pipe(target.c_str() + start);
}

int prn_close(FILE* printer) {
    if (!printer) return -1;
    bool ok = std::fclose(printer) == 0;
    if (printer != piped) return ok ? 0 : -1;
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    sigaction(SIGPIPE, &saved_pipe, nullptr);
    piped = nullptr;
    child = -1;
    return ok && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : -1;
}
