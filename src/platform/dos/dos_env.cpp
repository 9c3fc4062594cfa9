// PATH, COMSPEC and the DOS command for the DOS programs.
#include "platform/dos/dos_env.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/dos/dos_file.h"
#include "platform/dos/dos_path.h"

namespace {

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
    if (ovx) {
        path_value = ovx;
        return path_value.c_str();
    }
    path_value.clear();
    const char* host = std::getenv("PATH");
    std::string rest = host ? host : "";
    size_t start = 0;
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
        if (candidate.size() < size && readable(candidate.c_str())) {
            std::memcpy(name, candidate.c_str(), candidate.size() + 1);
            return 1;
        }
    }
    return 0;
}

const char* dos_comspec() {
    const char* comspec = std::getenv("COMSPEC");
    if (comspec && *comspec) return comspec;
    const char* shell = std::getenv("SHELL");
    if (shell && *shell) return shell;
    return "/bin/sh";
}

int dos_run_command(const char* command) {
    char cwd[DOS_CWD_SIZE];
    std::string host;
    if (!dos_getcwd(cwd, sizeof cwd) || dos_host_path(cwd, &host) != 0) return -1;
    const char* interpreter = dos_comspec();
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        if (chdir(host.c_str()) != 0) _exit(127);
        execl(interpreter, interpreter, "-c", command, static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
