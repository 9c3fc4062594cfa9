// ovxsched: the resident scheduler of a workstation. It publishes the link
// block in the resident memory (platform/dos/vectors.h), through which the
// menu program hands it the schedule whenever the configuration changes,
// fills it from the configuration at its start, and runs the automatic
// command at the schedule's times, one run at a time, logging each.
//
//   ovxsched [OPTIONS]          the daemon (in the foreground; a systemd
//                               user unit runs it)
//   ovxsched --once [OPTIONS]   the schedule's next run, now
//   ovxsched --show [OPTIONS]   the schedule in the link block and its next run
//   ovxsched --help | --version
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "catalog/catalog.h"
#include "catalog/report.h"
#include "config/config.h"
#include "engine_run.h"
#include "platform/dos/link_block.h"
#include "platform/dos/vectors.h"
#include "run_lock.h"
#include "schedule.h"

namespace {

enum class Mode { daemon, once, show };

// parse fills an empty log_path with the default before any mode runs, so Log gets either a path
// or "-". engine_dir stays empty unless the option is given, and perform_run then keeps the
// directory that EngineRunOptions picks itself.
struct Options {
    Mode mode = Mode::daemon;
    std::string log_path;     // empty: the default; "-": standard output only
    std::string engine_dir;   // searched before PATH; empty: beside ovxsched
    int lock_wait = 60;       // seconds a run waits for the workstation lock
};

constexpr int poll_seconds = 5;   // how soon a handed-over schedule is seen
// Written by the signal handler and read by the daemon loop and nap; volatile sig_atomic_t is the
// type a handler may store to without a data race on a half-written value.
volatile std::sig_atomic_t stopping = 0;

void on_signal(int) { stopping = 1; }

const char usage[] =
    "usage: ovxsched [--once | --show] [--link FILE] [--log FILE] [--engine-dir DIR]\n"
    "       ovxsched --help | --version\n";

const char help[] =
    "The resident scheduler of the workstation: publishes the link block through\n"
    "which ovxmenu hands over the schedule (Utility, Configure OVX: Automatic\n"
    "Start, Automatic End, Auto Intervals and the automatic command), and runs the\n"
    "automatic command at those times, one run at a time, logging each run.\n"
    "\n"
    "  (no mode)          run as a daemon in the foreground until SIGTERM or Ctrl-C\n"
    "  --once             run the schedule's next run now and end with its exit code\n"
    "  --show             print the schedule the link block holds and its next run\n"
    "  --link FILE        the link block's file (default: OVX_SCHEDULER_LINK, else\n"
    "                     $XDG_RUNTIME_DIR/ovx-scheduler.link)\n"
    "  --log FILE         the run log (default: $XDG_STATE_HOME/ovx/ovxsched.log,\n"
    "                     else ~/.local/state/ovx/ovxsched.log); \"-\" for standard\n"
    "                     output only\n"
    "  --engine-dir DIR   look for the engine programs in DIR before PATH (default:\n"
    "                     the directory of ovxsched)\n"
    "\n"
    "An automatic command that names an engine (OVX2TAPE.EXE ...) is run as the\n"
    "suite's shell runs it; any other (the installer's OVXAUTO.BAT) runs the\n"
    "automatic run, OVX2TAPE.EXE // /a. The drives and the catalog directory come\n"
    "from OVX_DRIVES and OVX_PATH as for ovxmenu.\n"
    "\n"
    "Exit codes: 0 done (--once: the engine's own code), 1 failed (the reason on\n"
    "standard error), 2 a wrong command line. See ovxsched(1).\n";

// A variable that is set but empty counts as unset. With neither variable usable the path starts
// with ".", so the log lands below the current directory.
std::string default_log_path()
{
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && *state) return std::string(state) + "/ovx/ovxsched.log";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/state/ovx/ovxsched.log";
}

// Cuts the path at each "/" after its first character: "/a/b/c.log" makes "/a", then "/a/b", and
// leaves the file name alone. The result of mkdir is ignored because a directory that exists
// already is the ordinary case; a real failure shows when the log is opened.
void make_parent_dirs(const std::string& path)
{
    for (std::size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1))
        ::mkdir(path.substr(0, at).c_str(), 0700);
}

// One line in the run log and on standard output.
class Log {
public:
    // Both "-" and a failed open leave file_ null, so a log that cannot be written costs only the
    // file: line() still prints to standard output and the scheduler keeps running.
    explicit Log(const std::string& path)
    {
        if (path == "-") return;
        make_parent_dirs(path);
        file_ = std::fopen(path.c_str(), "a");
        if (!file_) std::fprintf(stderr, "ovxsched: the log %s cannot be written: %s\n", path.c_str(), std::strerror(errno));
    }
    ~Log()
    {
        if (file_) std::fclose(file_);
    }
    void line(const std::string& text)
    {
        const std::time_t now = std::time(nullptr);
        std::tm t{};
        localtime_r(&now, &t);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &t);
        std::printf("%s %s\n", stamp, text.c_str());
        // Flushed line by line, since standard output is fully buffered when it is not a terminal
        // and a daemon could otherwise hold its lines back for hours.
        std::fflush(stdout);
        if (file_) {
            std::fprintf(file_, "%s %s\n", stamp, text.c_str());
            std::fflush(file_);
        }
    }
    // A copy would share the FILE pointer, and the second destructor would close it again.
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

private:
    std::FILE* file_ = nullptr;
};

std::string schedule_text(const Schedule& s)
{
    std::string text = "from " + clock_text(s.start) + " to " + clock_text(s.end);
    text += s.interval > 0 ? ", every " + std::to_string(s.interval) + " minutes" : ", one run";
    // The count comes from run_offsets, so the text agrees with the runs that next_run considers.
    // For 540 to 720 every 60 minutes it reads "from 9:00a to 12:00p, every 60 minutes, 3 run(s)":
    // the offsets are 0, 60 and 120, as 180 is no longer before the end.
    text += ", " + std::to_string(run_offsets(s).size()) + " run(s), command \"" + s.command + "\"";
    return text;
}

std::string time_text(std::time_t when)
{
    std::tm t{};
    localtime_r(&when, &t);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &t);
    return text;
}

// One automatic run: the locks, the engine, the log. The engine's exit code,
// or -1 when it did not run.
int perform_run(const Schedule& s, const Options& o, Log& log, const std::string& which)
{
    std::string note;
    const std::string line = run_line(s, &note);
    // Held by scope: the destructor gives byte 1 back when this function returns, which is after
    // run_batch_line has waited for the engine. Narrowing the scope would let a second run overlap
    // this one.
    RunLock lock;
    std::string why;
    // The order matters, as workstation_free locks a byte in the file that take_run opens. The
    // short circuit keeps it from being called when take_run fails.
    if (!lock.take_run(&why) || !lock.workstation_free(o.lock_wait, &why)) {
        log.line("run " + which + " skipped: " + why);
        return -1;
    }
    if (!note.empty()) log.line(note);
    log.line("run " + which + ": " + line);
    EngineRunOptions run;
    if (!o.engine_dir.empty()) run.first_dir = o.engine_dir + "/";
    std::string message;
    const std::time_t began = std::time(nullptr);
    // SIGINT is ignored here while the engine runs, the default of EngineRunOptions. SIGTERM still
    // reaches on_signal, but the waits inside are resumed after an interruption, so the daemon
    // stops only once the engine has ended.
    const int code = run_batch_line(line, run, &message);
    const long took = static_cast<long>(std::time(nullptr) - began);
    if (code < 0)
        log.line("run " + which + " failed: " + message);
    else
        log.line("run " + which + " ended with exit code " + std::to_string(code) + " after " + std::to_string(took) +
                 " s");
    return code;
}

// The schedule from the configuration, as the menu program hands it over.
void load_configuration(Log& log)
{
    install_storage_reporter(nullptr);
    locate_catalog_dir();
    if (last_storage_message() == 807) {
        log.line("no catalog directory found: the schedule waits for ovxmenu to hand it over");
        return;
    }
    // A refused claim ends the loading without a log line; the daemon then goes on with whatever
    // schedule the link block holds.
    if (scheduler_claim() != 0) return;
    const int r = scheduler_update();
    // Released before the result is looked at, so the claim is given back on failure as well.
    scheduler_release();
    if (r != 0) log.line("the configuration cannot be read: the schedule waits for ovxmenu to hand it over");
}

// Decides only whether the daemon logs a changed schedule; runs use the freshly read one. A field
// added to Schedule must be compared here too, or its changes go unreported.
bool same(const Schedule& a, const Schedule& b)
{
    return a.start == b.start && a.end == b.end && a.interval == b.interval && a.command == b.command;
}

// Sleeps up to `seconds`, ending early on a signal.
void nap(long seconds)
{
    // At least one second, so a caller passing zero or a negative wait does not spin. nanosleep
    // writes the unslept rest back into t, and an interruption that did not set the stop flag
    // therefore sleeps only the remainder.
    timespec t{seconds < 1 ? 1 : seconds, 0};
    while (!stopping && nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

int run_daemon(const Options& o)
{
    const std::string link = resident_memory_path();
    if (link.empty()) {
        std::fprintf(stderr, "ovxsched: no place for the link block: set OVX_SCHEDULER_LINK or XDG_RUNTIME_DIR\n");
        return 1;
    }
    if (const int error = publish_link_block(link.c_str())) {
        std::fprintf(stderr, "ovxsched: the link block %s cannot be published: %s\n", link.c_str(), std::strerror(error));
        return 1;
    }
    // The inode of the file just published is kept so that the exit below can tell this
    // scheduler's link block from one put at the same path later.
    struct stat published {};
    ::stat(link.c_str(), &published);
    struct sigaction act {};
    // The handler merely raises the flag, and SIGHUP stops the daemon like the other two. The loop
    // notices at its next test, so the closing steps after it still run.
    act.sa_handler = on_signal;
    sigaction(SIGTERM, &act, nullptr);
    sigaction(SIGINT, &act, nullptr);
    sigaction(SIGHUP, &act, nullptr);

    Log log(o.log_path);
    log.line("started, link block " + link);
    // Comes after publishing, because the schedule travels through the link block: the loop below
    // reads it from there and keeps no separate path for the configuration.
    load_configuration(log);
    Schedule known;
    bool have = false;
    std::time_t last_run = 0;
    while (!stopping) {
        Schedule s;
        if (!read_link_schedule(&s)) {   // being rewritten, or replaced
            nap(1);
            continue;
        }
        // True on the first good read and after each change, so an unchanged schedule is not
        // logged again at every poll.
        if (!have || !same(s, known)) {
            known = s;
            have = true;
            log.line("schedule " + schedule_text(s) + "; next run " + time_text(next_run(s, std::time(nullptr))));
        }
        const std::time_t now = std::time(nullptr);
        const std::time_t due = next_run(s, now);
        // next_run works in whole minutes, so a 9:00 run is still reported as due at 9:00:40.
        // last_run keeps it from starting twice: after a ten-second run the same time comes back,
        // is recognised, and the loop naps a second at a time until the minute is over.
        if (due <= now && due != last_run) {
            // Recorded before the run, so a skipped or failed run is not tried again within its
            // minute. Times that pass while an engine is busy are dropped, since next_run looks no
            // further back than the current minute.
            last_run = due;
            perform_run(s, o, log, time_text(due));
            continue;
        }
        // The shorter of the two waits: a run due in 3 seconds gives a nap of 3, one due in an
        // hour gives 5, after which the link block is read again.
        nap(due - now < poll_seconds ? due - now : poll_seconds);
    }
    // The link block goes with the scheduler, unless another has taken its place.
    struct stat now_there {};
    if (::stat(link.c_str(), &now_there) == 0 && now_there.st_ino == published.st_ino) ::unlink(link.c_str());
    log.line("stopped");
    return 0;
}

int run_once(const Options& o)
{
    Log log(o.log_path);
    Schedule s;
    // Not fatal: s keeps its defaults with an empty command, for which run_line falls back to the
    // automatic run.
    if (!read_link_schedule(&s)) log.line("no schedule in a link block (" + resident_memory_path() + ")");
    const int code = perform_run(s, o, log, "--once");
    return code < 0 ? 1 : code;
}

// Only reads the link block: it takes no lock, opens no log and publishes nothing, so it can be
// used beside a running daemon.
int show(const Options&)
{
    Schedule s;
    if (!read_link_schedule(&s)) {
        std::fprintf(stderr, "ovxsched: no resident scheduler link block at %s\n", resident_memory_path().c_str());
        return 1;
    }
    std::printf("schedule %s\nnext run %s\n", schedule_text(s).c_str(), time_text(next_run(s, std::time(nullptr))).c_str());
    return 0;
}

// The last of several modes wins. The link path is not kept in Options but put into the
// environment, where it replaces an inherited value.
bool parse(int argc, char** argv, Options* o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the following argument and moves i past it. At the end of the line, or with an
        // empty argument, it returns false; the option's own branch then does not match and
        // control falls to the "-" branch below.
        auto value = [&](std::string* out) {
            if (i + 1 >= argc) return false;
            *out = argv[++i];
            return !out->empty();
        };
        std::string v;
        if (a == "--once")
            o->mode = Mode::once;
        else if (a == "--show")
            o->mode = Mode::show;
        else if (a == "--link" && value(&v))
            setenv("OVX_SCHEDULER_LINK", v.c_str(), 1);
        else if (a == "--log" && value(&v))
            o->log_path = v;
        else if (a == "--engine-dir" && value(&v))
            o->engine_dir = v;
        else if (a.rfind("-", 0) == 0) {
            // A known option can get here only because its value was missing or empty, hence the
            // separate message.
            if (a == "--link" || a == "--log" || a == "--engine-dir")
                std::fprintf(stderr, "ovxsched: %s needs a value (try ovxsched --help)\n", a.c_str());
            else
                std::fprintf(stderr, "ovxsched: unknown option \"%s\" (try ovxsched --help)\n", a.c_str());
            return false;
        } else {
            std::fprintf(stderr, "%s", usage);
            return false;
        }
    }
    if (o->log_path.empty()) o->log_path = default_log_path();
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    // Recognised only as the sole argument; together with others these words reach parse, which
    // refuses them as unknown options.
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::printf("%s\n%s", usage, help);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("ovxsched %s\n", OVX_VERSION);
        return 0;
    }
    Options o;
    if (!parse(argc, argv, &o)) return 2;
    switch (o.mode) {
    case Mode::once: return run_once(o);
    case Mode::show: return show(o);
    case Mode::daemon: break;
    }
    return run_daemon(o);
}
