// ovx2tape's work: which files a run takes, writing them to the mounted
// volume as one file set per drive, and recording the set in the catalogs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catalog/file_sets.h"
#include "engines/common/commands_file.h"
#include "engines/common/progress.h"
#include "engines/common/volume.h"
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

// How one drive's set went.
struct SetResult {
    int written = 0;        // copies on the volume and in the catalog
    int failed = 0;         // files that could not be written (logged)
    std::uint64_t bytes = 0;
    bool volume_full = false;
    bool stopped = false;   // the volume or the catalog failed: the run ends
    RecordedSet set;
};

// Writes the candidates to the volume as one file set of the archive drive
// and records it; for a migration then leaves phantoms or removes the files.
// The members are made durable before the catalog is changed, and a phantom
// is made only after the catalog holds its copy.
SetResult write_file_set(char drive, TapeAction action, std::int16_t type, const std::vector<Candidate>& files,
                         const VolumeLocation& where, VolumeWriter& writer, Progress& progress);

// A failure of one file: to the error log (or stderr when the log cannot
// take it) and counted.
void log_failure(Progress& progress, const std::string& text);
