// ovx2tape's work: which files a run takes, writing them to the mounted
// volume as one file set per drive, and recording the set in the catalogs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catalog/file_sets.h"
#include "engines/common/progress.h"
#include "engines/common/volume.h"
#include "engines/file_choice/file_choice.h"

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
