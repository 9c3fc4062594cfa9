// Which files an engine run takes: those the command file names, or those the
// archive rules make due (rules/due.h). Shared by ovx2tape, which writes
// them, and dedidid, which predicts them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engines/common/commands_file.h"
#include "engines/common/progress.h"
#include "platform/dos/dos_file.h"

enum class TapeAction { checkpoint, save, migrate, export_copy };

// "Checkpoint", "Save", "Migrate", "Export".
const char* tape_action_name(TapeAction action);

// One file a run takes.
struct Candidate {
    std::string dir;       // "\DATA", the root "\"
    std::string name;      // "REPORT.TXT"
    std::string dos_path;  // "C:\DATA\REPORT.TXT"
    DosStat stat;
};

// The path of a file from the root: dir, a backslash unless dir is the root,
// the name.
std::string path_in_dir(const std::string& dir, const std::string& name);

// The files of the command file on the archive drive (its Archive History
// open) that the action may take: a file that is gone or cannot be read, a
// phantom, a migrated file (for a copy) or a file whose rule says Never is
// left out with a note in the error log; *skipped counts them.
void tagged_files(char drive, const std::vector<CommandEntry>& entries, TapeAction action,
                  std::vector<Candidate>* out, int* skipped, Progress& progress);
// Every file of the archive drive that the rules make due for the action
// (rules/due.h); an export takes what a save would.
void due_files(char drive, TapeAction action, std::vector<Candidate>* out);
// The same for several actions in one walk of the drive, (*out)[i] for
// actions[i]: for a prediction, where nothing changes between the actions.
void due_files(char drive, const std::vector<TapeAction>& actions, std::vector<std::vector<Candidate>>* out);

// A failure of one file: to the error log (or stderr when the log cannot
// take it).
void log_failure(Progress& progress, const std::string& text);
