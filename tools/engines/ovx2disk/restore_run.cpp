#include "engines/ovx2disk/restore_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/file_copies.h"
#include "catalog/file_sets.h"
#include "engines/common/commands_file.h"
#include "engines/common/engine_console.h"
#include "engines/common/engine_workstation.h"
#include "engines/common/error_log.h"
#include "engines/common/progress.h"
#include "engines/common/tape_library.h"
#include "engines/common/volume.h"
#include "engines/common/volume_error.h"
#include "engines/ovx2disk/overwrite.h"
#include "engines/ovx2disk/restore_catalog.h"
#include "engines/ovx2disk/restore_file.h"
#include "engines/ovx2disk/restore_plan.h"
#include "engines/ovx2disk/volume_pipe.h"
#include "engines/ovx2tape/tape_passwords.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/dos_time.h"

namespace {

volatile std::sig_atomic_t stop_asked = 0;

void ask_stop(int) { stop_asked = 1; }

// SIGINT and SIGTERM end the run between two files; the old handlers come
// back with the run's end.
struct StopSignals {
    struct sigaction old_int {}, old_term {};
    StopSignals()
    {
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

std::string upper(std::string text)
{
    for (char& c : text) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    return text;
}

std::string time_text(std::time_t t)
{
    char text[32];
    std::tm local {};
    localtime_r(&t, &local);
    std::strftime(text, sizeof text, "%m-%d-%y %H:%M:%S", &local);
    return text;
}

class Run {
public:
    explicit Run(const EngineArgs& args)
        : args_(args), retrieve_(args.action == "/rf"),
          verb_(retrieve_ ? "Retrieve" : "Restore"), progress_("ovx2disk", verb_)
    {
        progress_.set_quiet(args.quiet);
    }

    int run();

private:
    void fail_file(const std::string& volume, const std::string& text);
    bool read_plan(RestorePlan* plan);
    bool check_destination();
    std::string drive_path(const std::string& path) const;  // "\\A.TXT" -> "C:\\A.TXT"
    std::string target_of(const RestoreItem& item) const;
    bool volume_at_hand(const std::string& name, VolumeLocation* where);
    bool open_volume(const std::string& name, VolumeReader* reader);
    void read_volume(const std::string& name, RestorePlan* plan);
    bool start_item(const std::string& volume, const RestoreItem& item, const MemberHeader& member);
    void end_item(const std::string& volume, const RestoreItem& item, int code, const std::string& text);
    bool may_write(const RestoreItem& item, const std::string& target, const PlaceState& place,
                   const MemberHeader& member);

    const EngineArgs& args_;
    bool retrieve_;
    const char* verb_;
    Progress progress_;
    OverwriteSetting setting_ = OverwriteSetting::prompt;
    std::time_t tagged_at_ = 0;
    std::string destination_;  // "D:\OLD" for /rf
    RestoreWriter writer_;
    std::map<std::string, std::string> retrieved_names_;  // target -> source, in one run
    int failed_ = 0;
    int kept_ = 0;
    int restored_ = 0;
    int volumes_read_ = 0;
};

void Run::fail_file(const std::string& volume, const std::string& text)
{
    ++failed_;
    progress_.note(text, true);
    std::string error;
    const std::string line = std::string(verb_) + (volume.empty() ? "" : " " + volume) + ": " + text;
    if (append_error_log(line, &error) != 0) progress_.note("error log: " + error, true);
}

bool Run::read_plan(RestorePlan* plan)
{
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
bool Run::check_destination()
{
    if (config_record().allow_redirect != 'y') {
        std::fprintf(stderr,
                     "ovx2disk: files cannot be retrieved to another destination: \"Allow Redirect:\" is NO\n");
        return false;
    }
    std::string text = args_.value;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    while (!text.empty() && text.front() == ' ') text.erase(0, 1);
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
    if (why.empty() && dos_resolve(text.c_str(), &p) == 0 && p.exists && p.is_dir) {
        destination_ = upper(std::string(1, p.drive) + ":" + p.dos);
        if (destination_.back() == '\\') destination_.pop_back();
        return true;
    }
    std::fprintf(stderr, "ovx2disk: %s is not a directory that files can be retrieved into%s%s\n", args_.value.c_str(),
                 why.empty() ? "" : ": ", why.c_str());
    return false;
}

std::string Run::drive_path(const std::string& path) const { return std::string(1, archive_drive()) + ":" + path; }

std::string Run::target_of(const RestoreItem& item) const
{
    return retrieve_ ? destination_ + "\\" + item.name : drive_path(item.path);
}

bool Run::volume_at_hand(const std::string& name, VolumeLocation* where)
{
    std::string device;
    if (tape_device(&device)) {
        where->name = name;
        where->path = device;
        where->device = true;
        return true;
    }
    if (library_volume(name, where) != 0) return false;
    return ::access(where->path.c_str(), R_OK) == 0;
}

// On a tape drive every volume may be put in; in a library only those whose
// file is there can be read.
bool volume_available(const std::string& name, void*)
{
    std::string device;
    if (tape_device(&device)) return true;
    VolumeLocation where;
    return library_volume(name, &where) == 0 && ::access(where.path.c_str(), R_OK) == 0;
}

bool Run::open_volume(const std::string& name, VolumeReader* reader)
{
    VolumeLocation where;
    if (!volume_at_hand(name, &where)) {
        std::string dir;
        tape_library_dir(&dir);
        fail_file(name, "volume " + name + " is not in the tape library " + dir);
        return false;
    }
    for (;;) {
        if (where.device &&
            !ask_yes_no("ovx2disk: insert volume " + name + " in " + where.path + "; is it in the drive?", args_.yes))
            return false;
        const int rc = reader->open(where);
        if (rc != 0) {
            fail_file(name, "volume " + name + " cannot be read: " + volume_error_text());
            if (!where.device) return false;
        } else if (upper(reader->label().name) != upper(name)) {
            reader->close();
            fail_file(name, "the volume in " + where.path + " is " + reader->label().name + ", not " + name);
            if (!where.device || args_.yes) return false;
        } else {
            return true;
        }
    }
}

bool Run::may_write(const RestoreItem& item, const std::string& target, const PlaceState& place,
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
    if (ask_yes_no(question, args_.yes)) return true;
    ++kept_;
    return false;
}

bool Run::start_item(const std::string& volume, const RestoreItem& item, const MemberHeader& member)
{
    const std::string target = target_of(item);
    if (retrieve_) {
        auto [at, fresh] = retrieved_names_.emplace(upper(target), item.path);
        if (!fresh) {
            fail_file(volume, drive_path(item.path) + " is not retrieved: " + drive_path(at->second) +
                                  " was retrieved as " + target + " in this run");
            return false;
        }
    }
    const RestoreCandidate& chosen = item.candidates[item.chosen];
    if (member.size < 0xFFFFFFFFu && member.size != chosen.copy.size) {
        fail_file(volume, target + " is not restored: the copy on " + volume + " holds " +
                              std::to_string(member.size) + " bytes, the Archive History says " +
                              std::to_string(chosen.copy.size));
        return false;
    }
    RestoreTarget t;
    t.dos_path = target;
    t.packed = member.packed;
    t.attributes = member.attributes;
    // The new file is made first: making it finds what stands at the place.
    std::string why;
    const RestoreOutcome made = writer_.begin(t, &why);
    if (made == RestoreOutcome::restored && !writer_.replaces()) {
        writer_.saw(PlaceSeen());
    } else if (made == RestoreOutcome::restored || made == RestoreOutcome::place_read_only) {
        // Something stands there: the settings decide, and only a file that
        // is to be replaced and cannot be is a failure.
        PlaceSeen seen;
        const bool looked = made == RestoreOutcome::restored ? writer_.look(&seen) : look_at_place(target, &seen);
        if (!looked) {
            writer_.abandon();
            fail_file(volume, target + " cannot be written: its drive or directory cannot be reached");
            return false;
        }
        if (!may_write(item, target, seen.state, member)) {
            writer_.abandon();
            return false;
        }
        if (made != RestoreOutcome::restored) {
            fail_file(volume, why);
            return false;
        }
        writer_.saw(seen);
    } else {
        fail_file(volume, why);
        return false;
    }
    progress_.begin_file(target, member.size);
    return true;
}

void Run::end_item(const std::string& volume, const RestoreItem& item, int code, const std::string& text)
{
    const std::string target = target_of(item);
    if (code != 0) {
        writer_.abandon();
        progress_.end_file(false);
        fail_file(volume, target + (code == volume_checksum ? " was not restored: its copy does not match its checksum"
                                                            : " was not restored: " + text));
        return;
    }
    std::string why;
    const RestoreOutcome outcome = writer_.finish(&why);
    progress_.end_file(outcome == RestoreOutcome::restored);
    if (outcome != RestoreOutcome::restored) {
        fail_file(volume, why);
        return;
    }
    ++restored_;
    if (!retrieve_ && file_state_value(item.record) == file_state_migrated) {
        const std::size_t slash = item.path.rfind('\\');
        const std::string dir = slash == 0 ? "\\" : item.path.substr(0, slash);
        if (!clear_migrated(dir.c_str(), item.name.c_str()))
            fail_file(volume, target + " is back on the disk, but its file record still says it is migrated");
    }
}

void Run::read_volume(const std::string& name, RestorePlan* plan)
{
    std::vector<RestoreItem*> items = items_on_volume(plan, name);
    VolumeReader reader;
    if (!open_volume(name, &reader)) {
        for (RestoreItem* item : items)
            fail_file(name, target_of(*item) + " is not restored: volume " + name + " is missing");
        return;
    }
    ++volumes_read_;
    const int restored_before = restored_;
    const std::int32_t drive = drive_record().number;
    std::map<MemberKey, void*> wanted;
    for (RestoreItem* item : items)
        wanted[{drive, item->candidates[item->chosen].copy.file_set, upper(item->path)}] = item;
    VolumePipe pipe(&reader, std::move(wanted));
    PipeMessage m;
    bool writing = false;  // the current member goes to a file
    bool stopping = false;
    std::string why;
    while (pipe.next(&m)) {
        if (stop_asked && !stopping) {
            stopping = true;
            pipe.stop();
        }
        RestoreItem* item = static_cast<RestoreItem*>(m.wanted);
        switch (m.kind) {
        case PipeMessage::member: writing = !stopping && start_item(name, *item, m.header); break;
        case PipeMessage::data:
            if (writing && writer_.write(pipe.chunk(m.chunk), m.size, &why) != RestoreOutcome::restored) {
                writing = false;
                progress_.end_file(false);
                fail_file(name, why);
            }
            if (writing) progress_.advance(m.size);
            pipe.release(m.chunk);
            break;
        case PipeMessage::member_end:
            // A file whose data a stop cut short is dropped.
            if (writing) end_item(name, *item, stopping ? volume_usage : m.code, stopping ? "the restore was stopped" : m.text);
            writing = false;
            break;
        case PipeMessage::volume_end:
            if (m.code != 0 && !stopping) fail_file(name, "volume " + name + " cannot be read on: " + m.text);
            break;
        }
    }
    if (!stopping)
        for (const auto& entry : pipe.not_found())
            fail_file(name, target_of(*static_cast<RestoreItem*>(entry.second)) +
                                " is not restored: its copy is not on volume " + name);
    if (restored_ > restored_before && !note_volume_retrieved(name, std::time(nullptr)))
        progress_.note("the last retrieve time of " + name + " is not recorded", true);
}

int Run::run()
{
    std::string error;
    if (open_engine_workstation("ovx2disk", args_.drive, &error) != 0) {
        std::fprintf(stderr, "ovx2disk: %s\n", error.c_str());
        return engine_exit_failed;
    }
    if (int rc = lock_engine_workstation(&error)) {
        std::fprintf(stderr, "ovx2disk: %s\n", error.c_str());
        close_engine_workstation();
        return rc;
    }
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
    for (const RestoreRefusal& refusal : plan.refused)
        fail_file("", drive_path(refusal.path) + " " + refusal.reason);
    pick_volumes(&plan, volume_available, nullptr);
    // "ChkPt Password:" and "Save Password:" guard the copies of their kind.
    bool checkpoints = false, saves = false;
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
    for (const std::string& volume : volumes) {
        VolumeLocation where;
        const bool at_hand = volume_at_hand(volume, &where);
        needs += "\n  " + volume + "  " + (at_hand ? where.path : "missing from the tape library");
    }
    if (!volumes.empty())
        progress_.note(std::string(verb_) + " of " + std::to_string(plan.items.size()) +
                       " files needs " + std::to_string(volumes.size()) + (volumes.size() == 1 ? " volume" : " volumes") +
                       ", read in this order:" + needs);
    StopSignals signals;
    for (const std::string& volume : volumes) {
        if (stop_asked) break;
        read_volume(volume, &plan);
    }
    const bool stopped = stop_asked != 0;
    if (stopped) fail_file("", std::string(verb_) + " stopped by a signal; the files not yet written are not restored");
    std::string tail = " from " + std::to_string(volumes_read_) + (volumes_read_ == 1 ? " volume" : " volumes");
    if (kept_) tail += ", " + std::to_string(kept_) + " kept on the disk";
    if (failed_) tail += ", " + std::to_string(failed_) + " failed (see the error log)";
    progress_.summary(tail);
    close_engine_workstation();
    if (stopped) return engine_exit_failed;
    return failed_ ? engine_exit_partial : engine_exit_ok;
}

}  // namespace

int run_restore(const EngineArgs& args)
{
    Run run(args);
    return run.run();
}
