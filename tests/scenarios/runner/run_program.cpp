/*
 * Runs one shell command in a forked child and polls for its end, up to a time limit. The parent
 * turns the wait status into an exit code or a signal number.
 */
#include "run_program.h"

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

void redirect(const std::string& path, int flags, int fd) {
    int opened = open(path.c_str(), flags, 0644);
    if (opened >= 0) {
        dup2(opened, fd);
        close(opened);
    }
}

}  // namespace

RunResult run_shell(const std::string& command, const std::string& dir, const std::string& out_path,
                    const std::string& err_path, int timeout_seconds) {
    RunResult result;
    pid_t pid = fork();
    if (pid < 0) return result;
    if (pid == 0) {
        // Makes the shell leader of its own process group, so that kill(-pid) at the time limit
        // also reaches the programs it started.
        setpgid(0, 0);
        if (chdir(dir.c_str()) != 0) _exit(126);
        redirect("/dev/null", O_RDONLY, 0);
        // O_APPEND lets several commands collect their output in the same files.
        redirect(out_path, O_WRONLY | O_CREAT | O_APPEND, 1);
        redirect(err_path, O_WRONLY | O_CREAT | O_APPEND, 2);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    timespec tick{0, 5 * 1000 * 1000};
    for (long waited_ms = 0;; waited_ms += 5) {
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (waited_ms >= timeout_seconds * 1000L) {
            kill(-pid, SIGKILL);
            // Reaps the killed shell so that no zombie is left.
            waitpid(pid, &status, 0);
            result.timed_out = true;
            return result;
        }
        nanosleep(&tick, nullptr);
    }
    if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    return result;
}
