// Reading what the catalogs hold about one volume.
#include "engines/common/catalog_volume.h"

#include <cstring>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/catalog_keys.h"
#include "catalog/dir_numbers.h"
#include "catalog/drive_record.h"
#include "catalog/file_copies.h"
#include "catalog/journal_records.h"
#include "platform/isam/isam.h"

namespace {

// Does nothing when no archive drive was selected (0) or when the wanted one is still selected, so
// callers may use it on every way out.
void back_to(char letter) {
    if (letter && letter != archive_drive()) select_history_drive(letter, 0);
}

}  // namespace

// Walks the drives from number 1 to the first number without a record, and for each picks its own
// entries out of the volume's list. With entries for drives 1, 2, 1, drive 1 is opened once and
// gives both its sets before drive 2 is opened.
std::vector<CatalogFileSet> catalog_file_sets(const std::string& volume_name) {
    std::vector<CatalogFileSet> sets;
    VolumeRecord record;
    if (!read_volume_named(volume_name.c_str(), &record)) return sets;
    const char remembered = archive_drive();
    std::vector<VolumeContents> entries;
    read_volume_contents_of(record.number, &entries);
    DriveRecord drive;
    for (std::int16_t k = 1; read_numbered_drive(k, &drive); ++k) {
        bool opened = false;
        for (const VolumeContents& e : entries) {
            if (e.drive != k) continue;
            // The history is opened at the drive's first entry, so drives without entries are not
            // opened. If it cannot be opened, the break gives up this drive and the walk goes on
            // with the next.
            if (!opened && !(opened = open_drive_history(drive))) break;
            FileSetRecord set;
            if (!read_file_set(e.file_set, &set)) continue;
            sets.push_back({k, drive.letter, e.file_set, set.files, set.type, set.name});
        }
    }
    back_to(remembered);
    return sets;
}

// Adds up files, not sets: a set of 5 files named "C..." adds 5 to checkpoint_copies and 1 to
// file_sets. An unknown volume leaves known false and the counts at 0.
void count_catalog_volume(const std::string& name, CatalogVolume* out) {
    *out = CatalogVolume();
    if (!read_volume_named(name.c_str(), &out->record)) return;
    out->known = true;
    for (const CatalogFileSet& set : catalog_file_sets(name)) {
        ++out->file_sets;
        (set.name[0] == 'C' ? out->checkpoint_copies : out->save_copies) += set.files;
    }
}

CatalogCopyCheck::CatalogCopyCheck(const std::string& volume_name) : volume_(volume_name), restore_(archive_drive()) {}

CatalogCopyCheck::~CatalogCopyCheck() { back_to(restore_); }

// Remembers a failure as well as a success, so a run of members from one unreadable drive does not
// retry it each time. The remembered answer holds as long as nothing else switches the archive
// drive between calls.
bool CatalogCopyCheck::use_drive(std::int32_t number, std::string* why) {
    if (number == drive_ && drive_ != 0) {
        *why = drive_why_;
        return drive_ok_;
    }
    drive_ = number;
    drive_ok_ = false;
    DriveRecord drive;
    if (number <= 0 || number > 0x7FFF || !read_numbered_drive(number, &drive)) {
        drive_why_ = "the catalog has no drive number " + std::to_string(number);
    } else if (!open_drive_history(drive)) {
        drive_why_ = std::string("the Archive History of drive ") + drive.letter + ": cannot be read";
    } else {
        drive_ok_ = true;
        drive_why_.clear();
    }
    *why = drive_why_;
    return drive_ok_;
}

// The order matters: use_drive() opens the history that the later reads look in. It also clears
// *why on success, so a true result leaves *why empty.
bool CatalogCopyCheck::known(const MemberHeader& m, std::string* why) {
    if (!use_drive(m.drive, why)) return false;
    FileSetRecord set;
    // The range is checked before the cast to 16 bits; 65537 would otherwise be looked up as file
    // set 1.
    if (m.file_set <= 0 || m.file_set > 0x7FFF || !read_file_set(static_cast<std::int16_t>(m.file_set), &set)) {
        *why = "the catalog has no file set " + std::to_string(m.file_set);
        return false;
    }
    if (volume_ != set.volume) {
        *why = "the catalog has file set " + std::to_string(m.file_set) + " on volume " + set.volume;
        return false;
    }
    // "C:\DATA\X.TXT": the directory "\DATA" and the name "X.TXT".
    const std::string path = m.dos_path.size() > 2 && m.dos_path[1] == ':' ? m.dos_path.substr(2) : m.dos_path;
    const std::size_t cut = path.rfind('\\');
    // Refuses a path without a backslash and one that ends in it, such as "C:\DATA\".
    if (cut == std::string::npos || cut + 1 >= path.size()) {
        *why = "its DOS path \"" + m.dos_path + "\" names no file";
        return false;
    }
    // For "\X.TXT" the cut is at 0 and the directory would come out empty, so the root is named
    // outright.
    const std::string dir = cut == 0 ? std::string("\\") : path.substr(0, cut);
    const std::string name = path.substr(cut + 1);
    const std::uint16_t number = find_dir_number(dir.c_str());
    FileRecord record;
    if (number == 0 || !read_file_record(number, name.c_str(), &record)) {
        *why = "the catalog has no file record of it";
        return false;
    }
    // The copy may hang on either chain, so both are searched before the member is called unknown.
    for (std::uint32_t head : {record.save_chain, record.checkpoint_chain}) {
        CopyChain chain(head);
        CopyRecord copy;
        while (chain.next(&copy)) {
            // The first copy of this file set decides: a differing size or time ends the search
            // with false, and later copies are not tried.
            if (copy.file_set != m.file_set) continue;
            if (copy.size != m.size) {
                *why = "the catalog's copy holds " + std::to_string(copy.size) + " bytes, the volume " + std::to_string(m.size);
                return false;
            }
            // A time of 0 on either side counts as not recorded and is not compared.
            if (copy.modified != 0 && m.modified != 0 && copy.modified != m.modified) {
                *why = "the catalog's copy has another modification time";
                return false;
            }
            return true;
        }
    }
    *why = "the catalog has no copy of it in file set " + std::to_string(m.file_set);
    return false;
}
