// Writing one file read back from a volume onto a drive.
//
// The data goes into a new file beside its place (platform/dos whole files)
// as it comes; only when every byte is there and the volume has found its
// SHA-256 to be the member's is the file given its DOS date, time and
// attributes and put in its place. Whatever stood there stays as it was on
// every failure, and a process killed on the way leaves it so too. Just
// before the file takes its place, the place is looked at again: a file that
// changed there meanwhile is kept and the new one dropped.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <set>
#include <string>

#include "engines/ovx2disk/overwrite.h"
#include "platform/dos/whole_file.h"

// What stands at a place, as the host has it, to tell a change.
struct PlaceSeen {
    PlaceState state;
    dev_t device = 0;
    ino_t inode = 0;
    std::int64_t mtime_ns = 0;
};

// What stands at a DOS path now ("C:\DATA\A.TXT"); false when the path
// cannot be looked at (its drive does not answer). A directory missing on
// the way means nothing stands there.
bool look_at_place(const std::string& dos_path, PlaceSeen* out);

enum class RestoreOutcome {
    restored,
    place_full,      // the drive ran out of space
    place_read_only, // the place (or its directory) cannot be written
    place_changed,   // the place changed while the file was being read back
    place_failed,    // any other failure of the drive
};

struct RestoreTarget {
    std::string dos_path;         // "C:\DATA\A.TXT"
    std::uint32_t packed = 0;     // DOS date and time to give it
    std::uint8_t attributes = 0;  // DA_READONLY, DA_HIDDEN, DA_SYSTEM, DA_ARCHIVE
};

// Makes the directory dir ("C:\A\B") and those on the way that are missing;
// known (optional) holds the directories already known to stand, and gets
// those made or found.
RestoreOutcome make_directory_path(const std::string& dir, std::set<std::string>* known, std::string* why);

// One file at a time; the directories it made or found stay known for the
// next ones. *why gets a sentence for every outcome but restored.
class RestoreWriter {
public:
    // Makes the directories on the way that are missing and the new file.
    // place_read_only when a read-only file or a directory stands at the
    // place (nothing is made then).
    RestoreOutcome begin(const RestoreTarget& target, std::string* why);
    // After begin: whether a file stands at the place, and what it is.
    bool replaces() const { return file_.replaces; }
    bool look(PlaceSeen* out) const;
    // The place as the decision to write saw it; finish holds the file back
    // when the place is no longer so.
    void saw(const PlaceSeen& seen) { seen_ = seen; }
    RestoreOutcome write(const void* data, std::size_t n, std::string* why);
    // Every byte is written and matched its checksum: the file takes its
    // place with its date, time and attributes.
    RestoreOutcome finish(std::string* why);
    // The new file is dropped; the place stays as it was.
    void abandon() { whole_discard(&file_); }

private:
    RestoreTarget target_;
    PlaceSeen seen_;
    WholeFile file_;
    std::set<std::string> directories_;  // known to stand, upper case DOS paths
};
