// PATH, COMSPEC and the DOS command for the DOS programs.
#include "platform/dos/dos_env.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/dos/dos_file.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/drives.h"

namespace {

// Turns the host environment into what DOS programs expect and runs their command lines through a
// host shell. A file search tries the name itself first, then walks a semicolon list rebuilt from
// the environment on each call. That list sits in one shared string, so a returned pointer holds
// only until the next call. A command runs in a forked child, and only the child moves to the host
// directory behind the current DOS directory.
std::string path_value;

bool readable(const char* dos_path) {
    DosStat st;
    if (dos_stat(dos_path, &st) != 0 || (st.mode & DOS_S_IFDIR)) return false;
    int fd = dos_open(dos_path, O_RDONLY);
    if (fd < 0) return false;
    dos_close(fd);
    return true;
}

}  // namespace

const char* dos_path_variable() {
    const char* ovx = std::getenv("OVX_PATH");
    // A variable set to nothing still counts: it gives an empty path and the host PATH is not
    // consulted.
    if (ovx) {
        path_value = ovx;
        return path_value.c_str();
    }
    path_value.clear();
    const char* host = std::getenv("PATH");
    std::string rest = host ? host : "";
    size_t start = 0;
    // The last entry has no colon after it, so its end is the size and start then passes it. With
    // "/a:/b" (size 5) start goes 0, 3, 6.
    while (start <= rest.size()) {
        size_t end = rest.find(':', start);
        if (end == std::string::npos) end = rest.size();
        std::string entry = rest.substr(start, end - start), dos;
        if (!entry.empty() && entry[0] == '/' && dos_path_from_host(entry.c_str(), &dos) == 0) {
            if (!path_value.empty()) path_value += ";";
            path_value += dos;
        }
        start = end + 1;
    }
    return path_value.c_str();
}

int find_on_path(char* name, size_t size) {
    if (readable(name)) return 1;
    std::string path = dos_path_variable();
    size_t start = 0;
    while (start < path.size()) {
        size_t end = path.find(';', start);
        if (end == std::string::npos) end = path.size();
        std::string dir = path.substr(start, end - start);
        start = end + 1;
        if (dir.empty()) continue;
        std::string candidate = dir + (dir.back() == '\\' ? "" : "\\") + name;
        // A candidate that is too long is skipped, not cut, and the search goes on. The strict
        // comparison leaves room for the closing zero: "C:\OVX\A.COM", 12 characters, needs a size
        // of 13.
        if (candidate.size() < size && readable(candidate.c_str())) {
            std::memcpy(name, candidate.c_str(), candidate.size() + 1);
            return 1;
        }
    }
    return 0;
}

namespace {

struct Interpreter {
    const char* variable;  // where it was named; nullptr for the last resort
    const char* path;
};

// COMSPEC, SHELL and /bin/sh in that order; unset or empty variables, and a
// program named twice, are left out. Returns the count.
int interpreters(Interpreter out[3]) {
    int n = 0;
    auto add = [&](const char* variable, const char* path) {
        if (!path || !*path) return;
        for (int i = 0; i < n; ++i)
            if (std::strcmp(out[i].path, path) == 0) return;
        out[n++] = {variable, path};
    };
    add("COMSPEC", std::getenv("COMSPEC"));
    add("SHELL", std::getenv("SHELL"));
    // Added last, this keeps the list from ever being empty, which dos_comspec relies on when it
    // takes the first entry.
    add(nullptr, "/bin/sh");
    return n;
}

// In the child, on the command's output: why the interpreter tried did not
// run and which one runs the command instead.
void say_fallback(const Interpreter& failed, int error, const Interpreter& next) {
    char line[PATH_MAX * 2 + 200];
    int n = std::snprintf(line, sizeof line, "%s %s cannot be run (%s); the command runs with %s%s%s\n",
                          failed.variable ? failed.variable : "", failed.path, std::strerror(error),
                          next.variable ? next.variable : "", next.variable ? " " : "", next.path);
    if (n > 0) {
        const size_t length = std::min(size_t(n), sizeof line - 1);
        if (write(STDOUT_FILENO, line, length) < 0) return;
    }
}

}  // namespace

const char* dos_comspec() {
    Interpreter list[3];
    interpreters(list);
    return list[0].path;
}

int dos_run_command(const char* command) {
    char cwd[DOS_CWD_SIZE];
    std::string host;
    if (!dos_getcwd(cwd, sizeof cwd) || dos_host_path(cwd, &host) != 0) return -1;
    Interpreter list[3];
    const int count = interpreters(list);
    dos_session_save();   // a program of this suite run from the command starts where this one is
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        if (chdir(host.c_str()) != 0) _exit(127);
        for (int i = 0; i < count; ++i) {
            // execl returns only on failure, so the next line runs only when this interpreter did
            // not start, with errno telling why.
            execl(list[i].path, list[i].path, "-c", command, static_cast<char*>(nullptr));
            if (i + 1 < count) say_fallback(list[i], errno, list[i + 1]);
        }
        // _exit leaves alone the stdio buffers copied from the parent, which exit would write out
        // a second time.
        _exit(127);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    // A command that exits with 3 gives 3; one ended by a signal has no exit status and gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
