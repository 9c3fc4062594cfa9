// Forgetting an archive volume (a tape): every copy on it is taken out of its
// file's chains in the Archive History of every drive that has a drive
// record, the volume's file sets and volume contents entries are deleted, the
// rotation totals lowered and the volume record deleted. The caller holds
// the workstation lock; the progress is marked in the processing status
// (catalog/processing_status.h).
//
// A copy lies on the volume when a volume contents entry names this volume,
// the copy's file set and the drive being processed (file set numbers repeat
// between drives). Every change is a catalog write; the file pass commits
// every thousand files or so, so that what is done stays done however the run
// ends.
#pragma once

#include <cstdint>

// The volume found by count_volume_copies, held for forget_volume.
struct ForgetCounts {
    std::int64_t saves = 0;        // files in the volume's save file sets
    std::int64_t checkpoints = 0;  // files in its checkpoint file sets ("C...")
};

// 0 when there is no volume of that name, else 1 with the two counts, summed
// over the drives whose Archive History holds the volume's file sets. The
// drive current before is current again afterwards.
int count_volume_copies(const char* name, ForgetCounts* counts);

// Asked between file records; true stops the forget (the caller rings the
// bell and clears the keys and the break flag).
using ForgetStop = bool (*)();

// Forgets the volume count_volume_copies found. 1 when done; 0 when stopped
// by the user (what was done so far stays, the volume record stays, the
// status is 0xBAD0); -1 when the catalog could not take a write (told). The
// drive current before is current again afterwards in every case.
int forget_volume(const char* name, ForgetStop stop);
