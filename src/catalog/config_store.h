// Edits of the configuration record and of the protection numbers of the
// drive records, as the configuration form and the protected volumes screen
// make them. The caller holds the workstation lock; each edit is a catalog
// write of its own and reads what it changes afresh inside it, so a change
// another program stored since is never written over. Kit errors are fatal
// through check_isam; a write the catalog refused is told and returns false.
#pragma once

#include "catalog/config_record.h"
#include "catalog/drive_record.h"

// Reads the configuration record of file 1 again into config_record() (after
// the workstation lock is taken, before a form shows or edits a value).
void reread_configuration();

// Stores a change of the configuration: the record is read afresh, change is
// applied to it, the processing status set to nothing unfinished, and the
// record written; config_record() then holds what is stored. Files 1 and 7 are
// opened again afterwards. False when the catalog refused the write (the
// record on disk and config_record() are as they were on disk).
bool store_configuration(void (*change)(ConfigRecord* record, const void* context), const void* context);

// Within a catalog write: deletes every key of key 9 (the tapes in active
// rotation) with its position, in key order, and sets the tapes in active
// rotation of record to 0.
void retire_tapes(ConfigRecord* record);

// ---- Protection numbers (key 8) ----

// The highest protection number in key 8, 0 when none.
int highest_protection();
// The drive record holding protection number n; false when none has it.
bool protected_drive(int number, DriveRecord* out);

// Moves the drives numbered number and above one place up, to make room
// at number (missing numbers are passed over).
bool open_protection_place(int number);
// Gives the archive drive's record (the one in memory, drive_record())
// protection number `number`; when the drive was protected already, its old
// place is removed and the drives after it move up, so it is listed once.
bool protect_archive_drive(int number);
// Clears protection number `number` (a drive record or a hole) and moves the
// drives after it down one place. letter is set to the drive's letter when a
// record had the number, else to 0. False also when number is above the
// highest.
bool remove_protection(int number, char* letter);
