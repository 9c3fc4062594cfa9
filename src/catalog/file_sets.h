// The catalog side of a file set: what the engines record when they have
// written copies of files to an archive volume, and what they change when
// files come back from one.
//
// A file set of the archive drive on a volume is recorded in one catalog
// write, so that it lands whole or not at all:
//   - the volume record (keys 11 and 13) and its rotation record (key 10),
//     made when the volume is new, its byte totals and last update moved on;
//   - the volume contents entry (key 12: volume, file set, drive);
//   - the file set record (key 21);
//   - for each file its file record (key 20), made when the archive does not
//     know the file yet, with a new copy record at the head of one of its
//     chains, the chain's last time, the slot bit of the volume, the save
//     copies count and the access mark;
//   - the rotation record's byte totals.
// The processing status of the configuration record says while an engine's
// update is under way (set_processing_status).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catalog/history_records.h"
#include "catalog/volume_records.h"

// The processing status an engine leaves while it updates the catalogs; the
// program accepts it at start (the update itself lands whole or not at all).
constexpr std::uint16_t status_engine_update = 0xBAD1;

// File set types (the file set record's type field).
constexpr std::int16_t set_type_full_checkpoint = 4;        // "F.Ckpt"
constexpr std::int16_t set_type_incremental_checkpoint = 5; // "I.Ckpt"
constexpr std::int16_t set_type_selected_checkpoint = 7;    // "S.Ckpt"
constexpr std::int16_t set_type_full_save = 8;              // "F.Save"
constexpr std::int16_t set_type_incremental_save = 9;       // "I.Save"
constexpr std::int16_t set_type_selected_save = 10;         // "S.Save"
constexpr std::int16_t set_type_export = 11;                // shown as "Demand"
constexpr std::int16_t set_type_migrate = 13;               // "S.Mgrt"

// Which chain of the file records a file set's copies join.
enum class CopySide { checkpoint, save };

// How a file set counts.
struct FileSetKind {
    std::int16_t type = set_type_selected_save;
    CopySide side = CopySide::save;
    bool migrated = false;     // the files' data leaves the disk (state 4)
    const char* prefix = "SAVE";  // of the set's name: prefix and number
};

// The kinds of the engine's runs. An export's copies are kept on the
// checkpoint side, as reusable copies, so they never count as permanent
// saves (nor toward "Save Copies:"), and its name begins with "C".
FileSetKind checkpoint_kind(std::int16_t type);
FileSetKind save_kind(std::int16_t type);
FileSetKind migrate_kind();
FileSetKind export_kind();

// One copy of one file as written in a set.
struct FileSetCopy {
    std::string dir;               // "\A\B", the root "\"
    std::string name;              // "X.TXT"
    std::uint16_t attributes = 0;  // DOS bits when copied (read-only, hidden, system)
    std::int32_t modified = 0;     // time value of the version copied
    std::uint64_t size = 0;        // bytes
    std::int32_t accessed = 0;     // last access, 0 when not known
};

// The volume that holds a set.
struct FileSetVolume {
    std::string name;              // up to 12 characters
    std::uint32_t capacity = 0;    // bytes, for a volume new to the catalog
    std::int32_t formatted = 0;    // its last format time, for a new volume
};

// What was recorded.
struct RecordedSet {
    std::int16_t number = 0;        // file set number in the drive's Archive History
    std::int16_t volume = 0;        // volume number
    std::uint64_t bytes = 0;        // the copies' bytes
    char name[file_set_text_size] = {};
};

// The catalog write of a whole file set (see above), of the archive drive
// (its Archive History open, its drive record in memory). number 0 takes
// the next free file set number of the drive; another number is taken as it
// is (rebuilding a set read back from a volume) and refused when that set is
// already there. written is the set's time. True when committed; false
// when nothing of it was recorded (the failure told through the catalog's
// messages). Sizes above 32 bits are held at the field's largest value.
bool record_file_set(const FileSetVolume& volume, const FileSetKind& kind, std::int16_t number,
                     std::int32_t written, const std::vector<FileSetCopy>& copies, RecordedSet* out);

// The volume record of that name, made with its rotation record when the
// catalog does not know the volume (inside a catalog write of its own).
// False when it could not be made.
bool find_or_make_volume(const FileSetVolume& volume, VolumeRecord* out);

// The volume record of that number; false when there is none.
bool read_volume_numbered(std::int16_t number, VolumeRecord* out);

// The next free file set number of the archive drive (1 when none).
std::int16_t next_file_set_number();

// A file that came back whole (restored, or its migration undone): its file
// record loses the migrated state. True when committed or nothing to change.
bool clear_migrated(const char* dir, const char* name);

// Sets the processing status of the configuration record on disk (and in
// memory) in a catalog write of its own, leaving every other byte of the
// record as it is on disk. True when committed.
bool set_processing_status(std::uint16_t status);
