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

// The day count of a NetWare last access date (DOS date word): years since 1980
// times 365, plus 3652, plus 30.4 days a month, plus the day; a date of 0 puts
// the access far in the future.
std::int64_t netware_access_days(std::uint16_t date);
