// What the archive rules make due: the criteria by which the automatic run and
// the engine's whole-drive runs choose the files to checkpoint, save and
// migrate, and by which What's Next predicts them.
//
// Each test needs the rule context of the file's directory (rule_context)
// and the due context of its drive (set_due_context, after its Archive
// History is open). A file is due under the value of its governing rule:
//   Never (and the value never written)  never
//   On Demand                            only when asked for by name
//   Always                               at every run
//   On Change                            when the file has changed
//   After n                              changed, and unchanged for n seconds
//   Every n                              changed, and its newest copy of that
//                                        kind written n seconds ago or more
// "Changed" for a checkpoint: the version on disk has no copy yet, of either
// kind. For a save: the version on disk has fewer save copies than the
// configuration's "Save Copies:", and none on the volume being written. A
// migrated file, a phantom and a file that is no regular file are never
// due for a copy. Migration is migration_due_verdict's.
#pragma once

#include <cstdint>
#include <string>

#include "catalog/history_records.h"
#include "rules/migration.h"

struct DueContext {
    std::int32_t now = 0;       // time value the periods are measured against
    int save_copies = 1;        // the configuration's "Save Copies:"
    std::string volume;         // name of the volume being written, empty for none
};

// Sets the context for the files of the drive whose Archive History is open.
void set_due_context(const DueContext& context);

// What the disk shows of the file.
struct DueFile {
    std::int32_t modified = 0;  // time value
    std::uint64_t size = 0;
    bool phantom = false;       // the entry of a migrated file
    bool regular = true;
};

// record is the file's file record, nullptr when the archive does not know
// the file.
bool checkpoint_due(const char* name, const FileRecord* record, const DueFile& file);
bool save_due(const char* name, const FileRecord* record, const DueFile& file);
// The migration criterion, in the order it asks: the file record's state,
// its save copies against save_copies (the configuration's "Save Copies:"),
// then the rule's own criteria (migration_verdict). path is the file's full
// path from the root without a drive letter. The engines ask it through
// migration_due; the Eligible tagging asks it after the file list's filters
// (tagging/tagging.h), and the rules editor shows its reasons.
enum class MigrationDueReason {
    due,            // bytes is what migrating frees
    excluded,       // state: kept out of migration
    migrated,       // state: already migrated
    too_few_saves,  // fewer save copies than "Save Copies:" asks for
    rule,           // the rule's criteria say no (see migration)
};
struct MigrationDueVerdict {
    MigrationDueReason reason = MigrationDueReason::rule;
    MigrationVerdict migration;  // set when the rule's criteria were asked
    std::uint64_t bytes = 0;     // 0 unless due
};
MigrationDueVerdict migration_due_verdict(const char* name, const char* path, const FileRecord& record,
                                          int save_copies);
// Its bytes under the due context's "Save Copies:": 0 when not due.
std::uint64_t migration_due(const char* name, const char* path, const FileRecord& record);

// Whether a file asked for by name may be copied for the action under the
// rule value: anything but Never (and the value never written).
bool copy_allowed(std::int32_t value);

// The rule value that decides one test, and how the file stands against it.
struct DueState {
    bool changed = false;          // the version on disk lacks the copies it needs
    std::int64_t unchanged = 0;    // seconds since the file's modification
    std::int64_t since_copy = 0;   // seconds since the newest copy of the kind was written
};
bool value_due(std::int32_t value, const DueState& state);

// How many save copies the chain holds of the version modified at that time,
// and whether one of them is in a set on the named volume.
int save_copies_of(std::uint32_t chain, std::int32_t modified, const std::string& volume, bool* on_volume);
