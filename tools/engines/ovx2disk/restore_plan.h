// What a restore is to read back: for each file asked for, the copy that
// answers it and the volume that holds that copy, from the Archive History
// that is open and the volume records of the Workstation Catalog. Nothing is
// written here.
//
// A version stamp picks the copy made in that minute; without one the newest
// copy is taken (the two chains merged by modified time, a save before a
// checkpoint of the same time, as the file history lists them). Every copy
// of that version (the same modified time, in either chain) is kept as a
// candidate, newest written first, so that a volume missing from the library
// can be stood in for by another volume holding the same version.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catalog/history_records.h"
#include "engines/common/commands_file.h"

struct RestoreCandidate {
    CopyRecord copy;
    bool save = false;            // from the save chain (else the checkpoint chain)
    std::string volume;           // volume name of its file set
    std::int16_t volume_number = 0;
};

struct RestoreItem {
    std::string path;             // DOS path from the root, no drive: "\DATA\A.TXT"
    std::uint16_t dir = 0;        // its directory number
    std::string name;             // "A.TXT"
    FileRecord record;            // the file record as read
    std::vector<RestoreCandidate> candidates;  // at least one
    std::size_t chosen = 0;       // the candidate to read (pick_volumes)
    int line = 0;                 // line of the command file, 0 for a whole drive
};

// A file asked for that the archive cannot give back.
struct RestoreRefusal {
    std::string path;
    std::string reason;           // "is not in the archive", ...
    int line = 0;
};

struct RestorePlan {
    std::vector<RestoreItem> items;
    std::vector<RestoreRefusal> refused;
};

// The files of a command file, in its order; a path listed twice is taken
// once (its first line).
void plan_listed_files(const std::vector<CommandEntry>& entries, RestorePlan* out);
// Every file of the drive that has a copy, in key order.
void plan_whole_drive(RestorePlan* out);

// The candidates of a file record for a request (stamp: the entry's, or
// nullptr for the newest); empty when there is none. Volumes are not looked
// up here (volume and volume_number stay empty).
std::vector<RestoreCandidate> choose_copies(const FileRecord& record, const CommandEntry* stamp);

// Chooses for each item the first candidate whose volume is_available
// answers for; an item with none keeps its first candidate (its volume is
// then asked for, and reported missing). Returns how many items had to take
// a later candidate.
int pick_volumes(RestorePlan* plan, bool (*is_available)(const std::string& volume, void* context),
                 void* context);

// The volumes of the chosen candidates, each once, in the order they are to
// be read: by volume number (the order they were made), then by name.
std::vector<std::string> volumes_in_order(const RestorePlan& plan);

// The items whose chosen copy is on that volume, by file set, then path.
std::vector<RestoreItem*> items_on_volume(RestorePlan* plan, const std::string& volume);
