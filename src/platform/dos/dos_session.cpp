// The current drive and directory of a DOS session. DOS keeps them from one
// program to the next: a program started again by its shell finds the
// directory where the one before left it. Here every program is a host
// process of its own, so the session file that OVX_DOS_SESSION names (the
// shell makes one for the programs it runs) carries them: the current drive
// and directory as one line ("C:\WORK"), written once as the program ends
// (dos_session_save), and dos_init starts there. Without the variable the
// start is the process's working directory alone.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/dos/dos_state.h"

namespace {

const char* session_file() {
    const char* name = std::getenv(dos_session_variable);
    return name && *name ? name : nullptr;
}

std::string unsaved;   // the directory to write, empty when written

}  // namespace

void note_session_directory(const std::string& dos_path) {
    if (!session_file()) return;
    static const bool saved_at_exit = std::atexit(dos_session_save) == 0;
    (void)saved_at_exit;
    unsaved = dos_path;
}

void dos_session_save() {
    const char* name = session_file();
    if (!name || unsaved.empty()) return;
    const int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    unsaved += "\n";
    if (fd >= 0) {
        const ssize_t n = ::write(fd, unsaved.data(), unsaved.size());
        (void)n;  // a line not written leaves the start to the working directory
        ::close(fd);
    }
    unsaved.clear();
}

bool session_directory(std::string* dos_path) {
    const char* name = session_file();
    if (!name) return false;
    const int fd = ::open(name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buffer[DOS_PATH_MAX + 8];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    if (n < 4 || buffer[n - 1] != '\n') return false;
    dos_path->assign(buffer, static_cast<std::size_t>(n - 1));
    return (*dos_path)[1] == ':' && (*dos_path)[2] == '\\' && dos_path->find('\n') == std::string::npos;
}
