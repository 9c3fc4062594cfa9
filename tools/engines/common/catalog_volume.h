// What the catalogs know of a volume: its record, the copies its file sets
// hold, and whether a member of the volume is a copy they know.
//
// These read the Workstation Catalog and every drive's Archive History in
// turn (the drive records of key 7, each Archive History that holds its
// drive's root name); the archive drive's Archive History is open again when
// they return. Kit errors are fatal through check_isam.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catalog/volume_records.h"
#include "engines/common/volume.h"

struct CatalogVolume {
    bool known = false;          // a volume record of that name is there (key 13)
    VolumeRecord record;
    int save_copies = 0;         // files in its save sets, over every drive
    int checkpoint_copies = 0;   // files in its checkpoint sets ("C..." names)
    int file_sets = 0;
};
void count_catalog_volume(const std::string& name, CatalogVolume* out);

// The file sets the catalogs record on a volume (key 12 entries whose file
// set record is in their drive's Archive History), in key order.
struct CatalogFileSet {
    std::int16_t drive = 0;   // drive number
    char letter = 0;          // its letter
    std::int16_t number = 0;  // file set number
    std::int16_t files = 0;
    std::int16_t type = 0;
    std::string name;         // "C..." a checkpoint set
};
std::vector<CatalogFileSet> catalog_file_sets(const std::string& volume_name);

// Checks members of one volume against the catalogs, switching Archive
// Histories only when the drive changes from one member to the next.
class CatalogCopyCheck {
public:
    explicit CatalogCopyCheck(const std::string& volume_name);
    ~CatalogCopyCheck();  // the archive drive's Archive History open again
    CatalogCopyCheck(const CatalogCopyCheck&) = delete;
    CatalogCopyCheck& operator=(const CatalogCopyCheck&) = delete;

    // True when the member is a copy the catalog records on this volume:
    // the drive record, its file set (on this volume), the file record of its
    // DOS path and a copy record of that file set with the member's size and
    // modified time. Else false and *why says what is missing or differs.
    bool known(const MemberHeader& member, std::string* why);

private:
    bool use_drive(std::int32_t number, std::string* why);
    std::string volume_;
    char restore_ = 0;
    std::int32_t drive_ = 0;
    bool drive_ok_ = false;
    std::string drive_why_;
};
