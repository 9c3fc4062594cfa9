// Edits of the Workstation Catalog that the installer and the fixture builder
// share. The Workstation Catalog is open; kit failures are fatal through
// check_isam.
#pragma once

// Gives the drive record in memory the protection number and writes it, with
// its key 8 entry.
void protect_drive(int protection);

// The highest protection number in key 8, 0 when no drive is protected.
int highest_protection();

// The number of drive records (key 7 entries).
int drive_record_count();
