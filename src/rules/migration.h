// Migration eligibility: which files the Eligible tagging may offer for
// migration to the permanent archives.
#pragma once

#include <cstdint>

#include "catalog/history_records.h"

// The current time value that migration_candidate measures idle times against;
// the caller sets it once before it visits a directory.
void set_migration_now(std::int32_t now);

// The number of bytes the file occupies when it is a candidate for migration,
// else 0. name is the file's name, path its full path from the root without a
// drive letter, record its file record in the Archive History. Needs the rule
// context of the file's directory (rule_context).
//
// A candidate's rule allows migration (not Never or On Demand), its present
// contents are those of its latest save copy, and it has been idle long enough:
// Always at once; On Change and After when the idle time reaches the value;
// Every when the time since the access mark reaches the period. The idle time
// on a NetWare server drive comes from the file's last access date (a year of
// 365 days after 1980, months of 30.4 days, midnight UTC); elsewhere from the
// file record's access mark.
std::uint64_t migration_candidate(const char* name, const char* path, const FileRecord& record);

// Why migration_candidate answers as it does.
enum class MigrationReason {
    candidate,     // bytes is the file's size
    no_rule,       // no rule governs the file
    kept_by_rule,  // Never, On Demand (or the value never written)
    no_file,       // the file's information cannot be read
    not_saved,     // its contents differ from its latest save copy
    not_idle,      // idle for less than the rule's period
    empty,         // a candidate of no bytes, so none
};

// The whole answer of migration_candidate, for the rules editor to explain.
struct MigrationVerdict {
    MigrationReason reason = MigrationReason::no_rule;
    std::uint64_t bytes = 0;        // what migration_candidate returns
    std::int32_t migrate = 0;       // the rule's Migrate value
    std::int32_t modified = 0;      // the file's modification time (when read)
    std::uint64_t size = 0;         // its size (when read)
    std::int64_t idle = 0;          // the time measured against the period
    std::int64_t needed = 0;        // the period it must reach
    bool netware_idle = false;      // idle from the NetWare last access date
};

// migration_candidate with its reasons; migration_candidate is its bytes.
MigrationVerdict migration_verdict(const char* name, const char* path, const FileRecord& record);

// The current time value set_migration_now gave.
std::int32_t migration_now();

// The day count of a NetWare last access date (DOS date word): years since 1980
// times 365, plus 3652, plus 30.4 days a month, plus the day; a date of 0 puts
// the access far in the future.
std::int64_t netware_access_days(std::uint16_t date);
