// One run of ovx2disk, its steps in two files: restore_run.cpp (the plan,
// the passwords, the overwrite questions, the summary) and
// restore_volume.cpp (reading one volume and writing the files it holds).
#pragma once

#include <ctime>
#include <map>
#include <string>

#include "engines/common/engine_args.h"
#include "engines/common/progress.h"
#include "engines/common/tape_library.h"
#include "engines/common/volume.h"
#include "engines/ovx2disk/dos_case.h"
#include "engines/ovx2disk/overwrite.h"
#include "engines/ovx2disk/restore_file.h"
#include "engines/ovx2disk/restore_plan.h"

// Whether a SIGINT or SIGTERM has asked the run to stop.
bool restore_stop_asked();

class RestoreSession {
public:
    explicit RestoreSession(const EngineArgs& args)
        : args_(args), retrieve_(args.action == "/rf"),
          verb_(retrieve_ ? "Retrieve" : "Restore"), progress_("ovx2disk", verb_)
    {
        progress_.set_quiet(args.quiet);
    }

    // The exit code of the run (engine_exit_*).
    int run();

private:
    // restore_run.cpp: the plan, the destination, the decisions.
    void fail_file(const std::string& volume, const std::string& text);  // said and logged
    bool read_plan(RestorePlan* plan);
    bool check_destination();
    std::string drive_path(const std::string& path) const;  // "\\A.TXT" -> "C:\\A.TXT"
    std::string target_of(const RestoreItem& item) const;
    bool may_write(const RestoreItem& item, const std::string& target, const PlaceState& place,
                   const MemberHeader& member);

    // restore_volume.cpp: one volume read and its files written.
    bool volume_at_hand(const std::string& name, VolumeLocation* where);
    // pick_volumes' question: on a tape drive every volume may be put in,
    // in a library only those whose file is there.
    static bool volume_available(const std::string& name, void* session);
    bool open_volume(const std::string& name, VolumeReader* reader);
    void read_volume(const std::string& name, RestorePlan* plan);
    bool start_item(const std::string& volume, const RestoreItem& item, const MemberHeader& member);
    void end_item(const std::string& volume, const RestoreItem& item, int code, const std::string& text);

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
