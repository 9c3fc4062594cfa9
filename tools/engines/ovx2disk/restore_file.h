// Writing one member of a volume back onto a drive.
//
// The data goes into a new file beside its place (platform/dos whole files)
// while its SHA-256 is taken; only when every byte is there and the digest is
// the member's is the file given its DOS date, time and attributes and put in
// its place. Whatever stood there stays as it was on every failure, and a
// process killed on the way leaves it so too. Just before the file takes its
// place, the place is looked at again: a file that changed there meanwhile
// is kept and the new one dropped.
#pragma once

#include <cstdint>
#include <string>

#include "engines/ovx2disk/overwrite.h"

class VolumeReader;

// What stands at a DOS path now ("C:\DATA\A.TXT"); false when the path
// cannot be looked at (a directory on the way is not there: nothing stands
// there then, and *out says so).
bool look_at_place(const std::string& dos_path, PlaceState* out);

enum class RestoreOutcome {
    restored,
    bad_checksum,    // the member's data does not match its SHA-256: refused
    volume_failed,   // the volume could not be read through the member
    place_full,      // the drive ran out of space
    place_read_only, // the place (or its directory) cannot be written
    place_changed,   // the place changed while the file was being read back
    place_failed,    // any other failure of the drive
};

struct RestoreTarget {
    std::string dos_path;         // "C:\DATA\A.TXT"
    std::uint32_t packed = 0;     // DOS date and time to give it
    std::uint8_t attributes = 0;  // DA_READONLY, DA_HIDDEN, DA_SYSTEM, DA_ARCHIVE
    PlaceState seen;              // the place as the decision to write saw it
};

// Reads the current member of reader (its header already taken by next())
// into the target. *why gets a sentence for every outcome but restored.
RestoreOutcome restore_member(VolumeReader* reader, const RestoreTarget& target, std::string* why);

// Makes the directories of a DOS path that are missing ("C:\A\B\F.TXT":
// C:\A, C:\A\B). 0, or the run-time error number of the first that fails.
int make_directories_for(const std::string& dos_path);
