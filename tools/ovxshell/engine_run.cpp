// One batch line run as the suite's shell runs it; see engine_run.h.
#include "engine_run.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <strings.h>

namespace {

struct EngineName {
    const char* dos;    // without ".EXE"
    const char* linux;  // the program on this system
};

// The accepted commands: a batch line whose program is not in this table is refused by
// run_batch_line, and run_line in the scheduler replaces it with the automatic run.
constexpr EngineName engines[] = {
    {"OVX2TAPE", "ovx2tape"},
    {"OVX2DISK", "ovx2disk"},
    {"VIDUZED", "viduzed"},
    {"DEDIDID", "dedidid"},
};

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The regular-file test is needed because access with X_OK also succeeds for a directory that may
// be searched.
bool is_executable_file(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The words after the program's name, for the one line of a failure.
std::string switches_of(const BatchLine& batch)
{
    std::string text;
    for (const std::string& w : batch.words) {
        if (w == "//") continue;
        if (!text.empty()) text += ' ';
        text += w;
    }
    return text.empty() ? "no switches" : "switches " + text;
}

}  // namespace

int split_batch_line(const std::string& line, BatchLine* out)
{
    out->program.clear();
    out->words.clear();
    std::string::size_type at = 0;
    bool first = true;
    while (at < line.size()) {
        while (at < line.size() && is_blank(line[at])) ++at;
        const std::string::size_type start = at;
        while (at < line.size() && !is_blank(line[at])) ++at;
        // Nothing but blanks was left, so trailing blanks do not add an empty word.
        if (at == start) break;
        std::string word = line.substr(start, at - start);
        if (first) out->program = std::move(word);
        else out->words.push_back(std::move(word));
        first = false;
    }
    return first ? engine_line_empty : 0;
}

const char* engine_program_for(const std::string& dos_name)
{
    std::string base = dos_name;
    // The length test leaves a bare ".EXE" as it is instead of cutting it to an empty name.
    if (base.size() > 4 && strcasecmp(base.c_str() + base.size() - 4, ".EXE") == 0) base.resize(base.size() - 4);
    for (const EngineName& e : engines) {
        if (strcasecmp(base.c_str(), e.dos) == 0) return e.linux;
    }
    return nullptr;
}

std::string executable_dir()
{
    char exe[4096];
    // readlink adds no terminating zero, so one byte of the buffer is kept back for it.
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return {};
    exe[n] = '\0';
    std::string path(exe);
    return path.substr(0, path.rfind('/') + 1);
}

std::string find_engine(const std::string& name, const std::string& first_dir)
{
    if (!first_dir.empty()) {
        std::string beside = first_dir;
        if (beside.back() != '/') beside += '/';
        beside += name;
        if (is_executable_file(beside)) return beside;
    }
    const char* path = std::getenv("PATH");
    if (!path) return {};
    const std::string dirs(path);
    std::string::size_type at = 0;
    for (;;) {
        const std::string::size_type colon = dirs.find(':', at);
        std::string dir = dirs.substr(at, colon == std::string::npos ? std::string::npos : colon - at);
        // An empty entry in PATH, as in "/bin::/usr/bin", means the current directory.
        if (dir.empty()) dir = ".";
        const std::string candidate = dir + "/" + name;
        if (is_executable_file(candidate)) return candidate;
        // The last entry has no colon after it and has been tried by now, so the search ends here.
        if (colon == std::string::npos) return {};
        at = colon + 1;
    }
}

int run_batch_line(const std::string& line, const EngineRunOptions& options, std::string* message)
{
    message->clear();
    BatchLine batch;
    if (split_batch_line(line, &batch) != 0) {
        *message = "the batch file holds no command";
        return engine_line_empty;
    }
    const char* name = engine_program_for(batch.program);
    if (!name) {
        *message = batch.program + " (" + switches_of(batch) + ") is not an engine program of this system";
        return engine_unknown;
    }
    const std::string program = find_engine(name, options.first_dir);
    if (program.empty()) {
        *message = std::string(name) + " (for " + batch.program + ", " + switches_of(batch) +
                   ") is not installed: it is neither beside this program nor on PATH";
        return engine_not_installed;
    }
    std::vector<char*> argv;
    // argv[0] is the plain program name; the path that was found goes to execv separately. The
    // other pointers refer into batch.words, which must not change until the child has been
    // started.
    argv.push_back(const_cast<char*>(name));
    for (std::string& w : batch.words) argv.push_back(w.data());
    argv.push_back(nullptr);

    struct sigaction ignore {}, old_int {}, old_quit {};
    ignore.sa_handler = SIG_IGN;
    if (options.ignore_interrupts) {
        // Set before the fork, so there is no moment at which Ctrl-C could end the caller while
        // its engine is running.
        sigaction(SIGINT, &ignore, &old_int);
        sigaction(SIGQUIT, &ignore, &old_quit);
    }
    int exec_pipe[2];
    // This pipe tells a failed exec from an engine that ran. Both ends close on a successful exec,
    // so the parent reads end of file and exec_error stays 0; on failure the child writes its
    // errno first.
    if (::pipe2(exec_pipe, O_CLOEXEC) != 0) exec_pipe[0] = exec_pipe[1] = -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Ignored signals stay ignored across exec, so the child must put the old handling back or
        // the engine could not be interrupted. Handlers of the caller are reset to the default by
        // exec.
        if (options.ignore_interrupts) {
            sigaction(SIGINT, &old_int, nullptr);
            sigaction(SIGQUIT, &old_quit, nullptr);
        }
        ::execv(program.c_str(), argv.data());
        // Saved at once, as the write below may change errno. The child then leaves by _exit,
        // which does not flush the output buffers it inherited from the parent.
        const int error = errno;
        if (exec_pipe[1] >= 0) (void)!::write(exec_pipe[1], &error, sizeof error);
        ::_exit(127);
    }
    // The parent's copy of the write end has to go before the read, which would otherwise never
    // see end of file.
    if (exec_pipe[1] >= 0) ::close(exec_pipe[1]);
    int result = engine_cannot_start;
    int exec_error = 0;
    if (pid > 0) {
        if (exec_pipe[0] >= 0) {
            while (::read(exec_pipe[0], &exec_error, sizeof exec_error) < 0 && errno == EINTR) {}
        }
        int status = 0;
        // Also needed after a failed exec, since the child must be reaped in either case.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        // Checked before the exit status, because the child's own 127 would otherwise pass for the
        // engine's exit code.
        if (exec_error != 0) result = engine_cannot_start;
        else if (WIFEXITED(status)) result = WEXITSTATUS(status);
        else if (WIFSIGNALED(status)) {
            result = engine_ended_by_signal;
            *message = std::string(name) + " (" + switches_of(batch) + ") was ended by signal " +
                       std::to_string(WTERMSIG(status));
        }
    } else {
        // The fork itself failed; result is still engine_cannot_start, so this errno ends up in
        // the message below.
        exec_error = errno;
    }
    if (exec_pipe[0] >= 0) ::close(exec_pipe[0]);
    if (options.ignore_interrupts) {
        // Restores what was saved above, so a handler the caller had installed, such as the
        // scheduler's for SIGINT, works again.
        sigaction(SIGINT, &old_int, nullptr);
        sigaction(SIGQUIT, &old_quit, nullptr);
    }
    if (result == engine_cannot_start) {
        *message = "cannot start " + program + " (" + switches_of(batch) + "): " + std::strerror(exec_error);
    }
    return result;
}

int run_batch_line(const std::string& line, std::string* message)
{
    return run_batch_line(line, EngineRunOptions{}, message);
}

int read_batch_file(const std::string& host_path, std::string* line)
{
    std::ifstream in(host_path, std::ios::binary);
    line->clear();
    if (!in) return -1;
    std::getline(in, *line);
    while (!line->empty() && (line->back() == '\r' || line->back() == '\n')) line->pop_back();
    // An empty file is not a read failure: it gives 0 with an empty line, which run_batch_line
    // then answers with engine_line_empty.
    return in.bad() ? -1 : 0;
}
