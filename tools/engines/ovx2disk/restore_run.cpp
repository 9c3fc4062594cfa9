/*
 * Carries one run from the opened workstation to its exit code. The command file, or the whole
 * drive, becomes a plan; catalog files are taken out of it, a copy is chosen for each item, and
 * only then can the passwords, totals and volume list be worked out, since all three depend on the
 * chosen copies. The volumes are then read one after another, and may_write is asked back from
 * there about files already on the disk. Failures go through fail_file, whose count decides
 * between a full and a partial success.
 */
#include "engines/ovx2disk/restore_run.h"

#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "engines/common/commands_file.h"
#include "engines/common/engine_console.h"
#include "engines/common/engine_workstation.h"
#include "engines/common/error_log.h"
#include "engines/ovx2disk/restore_session.h"
#include "engines/common/passwords.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/dos_path.h"

namespace {

// A volatile sig_atomic_t is what a signal handler may portably write. It is polled between
// volumes in run() and, through restore_stop_asked, at each message in read_volume.
volatile std::sig_atomic_t stop_asked = 0;

void ask_stop(int) { stop_asked = 1; }

// SIGINT and SIGTERM end the run between two files; the old handlers come
// back with the run's end.
struct StopSignals {
    struct sigaction old_int {}, old_term {};
    StopSignals()
    {
        // Zeroed, so sa_flags has no SA_RESTART: a blocking system call that the signal interrupts
        // may return with EINTR instead of being resumed.
        struct sigaction on {};
        on.sa_handler = ask_stop;
        sigemptyset(&on.sa_mask);
        sigaction(SIGINT, &on, &old_int);
        sigaction(SIGTERM, &on, &old_term);
    }
    ~StopSignals()
    {
        sigaction(SIGINT, &old_int, nullptr);
        sigaction(SIGTERM, &old_term, nullptr);
    }
};

// Local time, month first: "01-31-95 14:05:00" is 17 characters, well within the buffer.
std::string time_text(std::time_t t)
{
    char text[32];
    std::tm local {};
    localtime_r(&t, &local);
    std::strftime(text, sizeof text, "%m-%d-%y %H:%M:%S", &local);
    return text;
}

// A restore to where the files came from never writes over the catalogs,
// which are open while it runs: those files are refused (a retrieve into
// another directory may take them).
void keep_out_catalogs(char drive, RestorePlan* plan)
{
    std::vector<RestoreItem> kept;
    for (RestoreItem& item : plan->items) {
        const std::size_t cut = item.path.rfind('\\');
        // "\DATA\A.TXT" is cut at 5 and gives "\DATA"; "\A.TXT" is cut at 0, where the substring
        // would be empty, so the root is named instead.
        const std::string dir = cut == 0 || cut == std::string::npos ? "\\" : item.path.substr(0, cut);
        if (is_catalog_directory(drive, dir.c_str()))
            plan->refused.push_back({item.path, "is a file of the catalog directory, which a restore never writes over",
                                     item.line});
        else
            kept.push_back(std::move(item));
    }
    plan->items = std::move(kept);
}

}  // namespace

bool restore_stop_asked() { return stop_asked != 0; }

// The log line reads "Restore VOL1: text", or "Restore: text" when no volume is to blame. A log
// that cannot be written is only noted, so one failure is counted once.
void RestoreSession::fail_file(const std::string& volume, const std::string& text)
{
    ++failed_;
    progress_.note(text, true);
    std::string error;
    const std::string line = std::string(verb_) + (volume.empty() ? "" : " " + volume) + ": " + text;
    if (append_error_log(line, &error) != 0) progress_.note("error log: " + error, true);
}

bool RestoreSession::read_plan(RestorePlan* plan)
{
    // For a whole drive tagged_at_ stays 0, which may_write takes as no tagging time being known.
    if (args_.commands.empty()) {
        plan_whole_drive(plan);
        return true;
    }
    std::vector<CommandEntry> entries;
    std::vector<std::string> bad;
    std::string error;
    if (read_commands_file(args_.commands, &entries, &bad, &error) != 0) {
        std::fprintf(stderr, "ovx2disk: %s\n", error.c_str());
        return false;
    }
    // A bad line costs only itself: it counts as a failure, and the readable entries are still
    // planned.
    for (const std::string& reason : bad) fail_file("", args_.commands + ": " + reason);
    // The command file was written as the files were handed on: a file on
    // the disk modified after it changed since it was tagged.
    std::string host;
    struct stat st {};
    if (dos_host_path(args_.commands.c_str(), &host) == 0 && ::stat(host.c_str(), &st) == 0) tagged_at_ = st.st_mtime;
    plan_listed_files(entries, plan);
    return true;
}

// The destination as typed in the Retrieve prompt: with or without a drive
// letter (the drive of the command line then), from the root or relative to
// that drive's current directory; a missing directory is made.
bool RestoreSession::check_destination()
{
    if (config_record().allow_redirect != 'y') {
        std::fprintf(stderr,
                     "ovx2disk: files cannot be retrieved to another destination: \"Allow Redirect:\" is NO\n");
        return false;
    }
    std::string text = args_.value;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    while (!text.empty() && text.front() == ' ') text.erase(0, 1);
    // With C as the drive, "OLD" becomes "C:OLD", relative to the current directory, and "\OLD"
    // becomes "C:\OLD". The trimming of backslashes stops at three characters, so "D:\" stays the
    // root and does not turn into the relative "D:".
    if (text.size() < 2 || text[1] != ':') text = std::string(1, args_.drive) + ":" + text;
    while (text.size() > 3 && text.back() == '\\') text.pop_back();
    DosPath p;
    std::string why;
    const bool from_root = text.size() >= 3 && text[2] == '\\';
    const int rc = dos_resolve(text.c_str(), &p);
    if (rc != 0 || !p.exists) {
        if (from_root) make_directory_path(text, nullptr, &why);
        else if (rc == 0 && dos_mkdir(text.c_str()) != 0) why = "it cannot be made";
    }
    // Resolved a second time because the directory may just have been made, and p still describes
    // the place as it was before. An existing file of that name fails here on is_dir.
    if (why.empty() && dos_resolve(text.c_str(), &p) == 0 && p.exists && p.is_dir) {
        destination_ = upper_text(std::string(1, p.drive) + ":" + p.dos);
        // target_of adds its own backslash, so none may be left at the end: the root is kept as
        // "D:" and gives "D:\A.TXT".
        if (destination_.back() == '\\') destination_.pop_back();
        return true;
    }
    std::fprintf(stderr, "ovx2disk: %s is not a directory that files can be retrieved into%s%s\n", args_.value.c_str(),
                 why.empty() ? "" : ": ", why.c_str());
    return false;
}

std::string RestoreSession::drive_path(const std::string& path) const { return std::string(1, archive_drive()) + ":" + path; }

// A retrieve drops the source directory: "\DATA\A.TXT" goes to "D:\OLD\A.TXT". Files of the same
// name from two directories thus share a target, which start_item has to catch.
std::string RestoreSession::target_of(const RestoreItem& item) const
{
    return retrieve_ ? destination_ + "\\" + item.name : drive_path(item.path);
}

// False means the file on the disk stays. The reason has been reported or counted here already, as
// kept or as failed, so the caller must not count it again.
bool RestoreSession::may_write(const RestoreItem& item, const std::string& target, const PlaceState& place,
                    const MemberHeader& member)
{
    const std::time_t copy_time = item.candidates[item.chosen].copy.modified;
    switch (place_decision(setting_, place, copy_time, !retrieve_, tagged_at_)) {
    case PlaceDecision::write: return true;
    case PlaceDecision::keep:
        ++kept_;
        progress_.note(target + " is on the disk; kept (Overwrite File: NEVER)");
        return false;
    case PlaceDecision::keep_newer:
        ++kept_;
        progress_.note(target + " on the disk is not older than the copy; kept (Overwrite File: OLDER)");
        return false;
    case PlaceDecision::changed:
        fail_file("", target + " changed on the disk since it was tagged; it is kept as it is");
        return false;
    case PlaceDecision::directory:
        fail_file("", target + " is a directory; the file cannot take its place");
        return false;
    case PlaceDecision::ask: break;
    }
    const bool changed = tagged_at_ != 0 && place.modified > tagged_at_;
    const std::string question = "ovx2disk: " + target + (changed ? " changed since it was tagged (" : " is on the disk (") +
                                 time_text(place.modified) + ", " + std::to_string(place.size) +
                                 " bytes); replace it with the copy of " + time_text(copy_time) + ", " +
                                 std::to_string(member.size) + " bytes?";
    // An answer of no counts as kept, not as a failure, and so leaves the exit code alone.
    if (ask_yes_no(question, args_.yes)) return true;
    ++kept_;
    return false;
}

int RestoreSession::run()
{
    // From here on the workstation is open, and each return below has to close it first.
    if (int rc = start_engine_workstation("ovx2disk", args_.drive)) return rc;
    setting_ = overwrite_setting(config_record().overwrite);
    if (retrieve_ && !check_destination()) {
        close_engine_workstation();
        return engine_exit_failed;
    }
    RestorePlan plan;
    if (!read_plan(&plan)) {
        close_engine_workstation();
        return engine_exit_failed;
    }
    // Done before volumes are picked, so that a refused file does not call for a volume or a
    // password.
    if (!retrieve_) keep_out_catalogs(args_.drive, &plan);
    for (const RestoreRefusal& refusal : plan.refused)
        fail_file("", drive_path(refusal.path) + " " + refusal.reason);
    // Sets each item's chosen index, which everything below reads.
    pick_volumes(&plan, volume_available, this);
    // "ChkPt Password:" and "Save Password:" guard the copies of their kind.
    bool checkpoints = false, saves = false;
    // The conditional picks which flag to set: a plan whose chosen copies are all saves leaves
    // checkpoints false, and an empty plan leaves both false.
    for (const RestoreItem& item : plan.items)
        (item.candidates[item.chosen].save ? saves : checkpoints) = true;
    if (!passwords_accepted(checkpoints, saves)) {
        close_engine_workstation();
        std::fprintf(stderr, "ovx2disk: wrong password; nothing was restored\n");
        return engine_exit_declined;
    }
    const std::vector<std::string> volumes = volumes_in_order(plan);
    std::uint64_t bytes = 0;
    for (const RestoreItem& item : plan.items) bytes += item.candidates[item.chosen].copy.size;
    progress_.set_totals(plan.items.size(), bytes);
    std::string needs;
    // A missing volume is named here but stays in the list; read_volume then reports each of its
    // files.
    for (const std::string& volume : volumes) {
        VolumeLocation where;
        const bool at_hand = volume_at_hand(volume, &where);
        needs += "\n  " + volume + "  " + (at_hand ? where.path : "missing from the tape library");
    }
    if (!volumes.empty())
        progress_.note(std::string(verb_) + " of " + std::to_string(plan.items.size()) +
                       " files needs " + std::to_string(volumes.size()) + (volumes.size() == 1 ? " volume" : " volumes") +
                       ", read in this order:" + needs);
    // Installed only after the questions above, so until then a Ctrl-C still has its earlier
    // effect. The destructor puts the old handlers back on return.
    StopSignals signals;
    for (const std::string& volume : volumes) {
        if (stop_asked) break;
        read_volume(volume, &plan);
    }
    // Taken once, so that the message and the exit code agree even if a signal arrives in between.
    // The fail_file call adds one to the failed count in the summary.
    const bool stopped = stop_asked != 0;
    if (stopped) fail_file("", std::string(verb_) + " stopped by a signal; the files not yet written are not restored");
    std::string tail = " from " + std::to_string(volumes_read_) + (volumes_read_ == 1 ? " volume" : " volumes");
    if (kept_) tail += ", " + std::to_string(kept_) + " kept on the disk";
    if (failed_) tail += ", " + std::to_string(failed_) + " failed (see the error log)";
    progress_.summary(tail);
    close_engine_workstation();
    // A stop outranks a partial result, whatever was restored before it.
    if (stopped) return engine_exit_failed;
    return failed_ ? engine_exit_partial : engine_exit_ok;
}


int run_restore(const EngineArgs& args)
{
    RestoreSession session(args);
    return session.run();
}
