// What the journals and the free space report read of the catalogs: the
// volume contents entries (key 12) and volume records (key 13) of the
// Workstation Catalog, the file set records (key 21) of the Archive History
// that is open, and the drive records of the protected drives (key 8). Every
// kit error is fatal through check_isam.
#pragma once

#include <cstdint>
#include <vector>

#include "catalog/drive_record.h"
#include "catalog/history_records.h"
#include "catalog/volume_records.h"

// Every volume contents entry in key order.
void read_volume_contents(std::vector<VolumeContents>* out);
// The entries of one volume in key order.
void read_volume_contents_of(std::int16_t volume, std::vector<VolumeContents>* out);
// Whether exactly this entry is there.
bool volume_contents_exists(const VolumeContents& entry);

// The volume record whose name is name (the first 12 characters count);
// false when there is none.
bool read_volume_named(const char* name, VolumeRecord* out);

// The file set record of that number; false when there is none.
bool read_file_set(std::int16_t number, FileSetRecord* out);

// The drive records of the protected drives in key 8 order, at most max of
// them; each is read into a record of its own (the archive drive's record
// stays as it is). Returns how many.
int read_protected_drives(DriveRecord* out, int max);
