// ovxcat check: the catalogs' own invariants, through the kit.
#include <cctype>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "catalog/catalog_files.h"
#include "catalog/catalog_keys.h"
#include "catalog/drive_record.h"
#include "catalog/history_records.h"
#include "catalog/name_field.h"
#include "catalog/record_text.h"
#include "catalog/rule_record.h"
#include "catalog/volume_records.h"
#include "platform/isam/isam.h"
#include "catalog_meaning.h"

namespace fs = std::filesystem;

namespace {

using Fault = std::function<void(const std::string&)>;

// Puts the directory being checked before each fault and counts the faults. The report function is
// held by reference, so it must outlive the Checker.
struct Checker {
    const Fault& report;
    std::string where;
    int faults = 0;
    void fault(const std::string& text) {
        report(where + ": " + text);
        ++faults;
    }
};

std::string num(long n) { return std::to_string(n); }

// Every entry of a key, in key order.
template <class Visit>
void each_key(int keyno, Visit visit) {
    // Position 0 ends the walk, so an empty key makes no visits. The buffer has to hold the
    // longest key walked, and the visitor sees it only for the length of the call.
    std::uint8_t key[64];
    for (IsamPos pos = isam_first_key(keyno, key); pos; pos = isam_next_key(keyno, key)) visit(key, pos);
}

// ---- Archive History ----

void check_dirs(Checker& c, std::map<std::uint16_t, std::string>* paths) {
    // Works in two passes. Key 17 gives each directory number its path and record position; key 18
    // is then compared with both. The paths are left for check_history, which looks up the
    // directories of files and rules in them.
    std::map<std::uint16_t, IsamPos> positions;
    each_key(key_dir, [&](const std::uint8_t* key, IsamPos pos) {
        std::uint16_t n = get_u16(key);
        std::uint8_t b[dir_name_buffer_size];
        int length = isam_vrecord_length(file_dir_names, pos);
        DirNameRecord d;
        // The length is tested before the read because the buffer has a fixed size. A directory
        // that fails here is missing from paths, so entries that refer to it are reported as well.
        if (length <= 0 || length > dir_name_buffer_size ||
            isam_read_vrecord(file_dir_names, pos, b, sizeof b) != 0 || decode_dir_name_record(b, length, &d) != 0) {
            c.fault("directory " + num(n) + " at " + num(pos) + ": no readable directory name record");
            return;
        }
        (*paths)[n] = d.path;
        positions[n] = pos;
    });
    std::set<std::uint16_t> with_parent;
    each_key(key_dir_child, [&](const std::uint8_t* key, IsamPos pos) {
        // A key 18 entry is the parent number in bytes 0 and 1, a 12-byte name from byte 2, and
        // the directory's own number in bytes 14 and 15.
        std::uint16_t parent = get_u16(key), own = get_u16(key + 14);
        std::string name = from_name_field(key + 2);
        auto self = paths->find(own);
        // Both keys must lead to the same record, so the entry fails if its position differs from
        // the one key 17 gave. It is then not counted in with_parent, and the last loop reports
        // the directory too.
        if (self == paths->end() || positions[own] != pos) {
            c.fault("key 18 of \"" + name + "\": directory " + num(own) + " has no key 17 entry at " + num(pos));
            return;
        }
        with_parent.insert(own);
        const std::string& path = self->second;
        std::size_t cut = path.find('\\', 1) == std::string::npos ? 0 : path.rfind('\\');
        std::string parent_path = cut == 0 ? path.substr(0, 1) : path.substr(0, cut);
        // The key's name field holds 12 characters, so a longer leaf is cut before the comparison.
        std::string leaf = path.substr(cut == 0 ? 1 : cut + 1).substr(0, 12);
        auto up = paths->find(parent);
        if (leaf != name) c.fault("key 18 of \"" + path + "\" names \"" + name + "\"");
        if (up == paths->end() || up->second != parent_path)
            c.fault("key 18 of \"" + path + "\": parent " + num(parent) + " is not \"" + parent_path + "\"");
    });
    // A path of one character is the root, which has no parent and needs no key 18 entry.
    for (const auto& [n, path] : *paths)
        if (path.size() > 1 && !with_parent.count(n)) c.fault("directory \"" + path + "\" has no key 18 entry");
}

// Follows the next positions until 0; a chain that starts at 0 is empty and valid. One fault ends
// the walk, since nothing after a bad record can be reached.
void check_chain(Checker& c, const std::string& file, IsamPos pos, int limit) {
    std::set<IsamPos> seen;
    while (pos != 0) {
        std::uint8_t b[copy_record_size];
        // A position met twice means a loop. The limit also stops a chain that runs through more
        // positions than the file has room for records.
        if (!seen.insert(pos).second || static_cast<int>(seen.size()) > limit) {
            c.fault(file + ": copy chain does not end");
            return;
        }
        // A first byte of 0xFF counts as no record even when the read succeeds; the file and rule
        // records are tested in the same way.
        if (isam_read_record(file_copies, pos, b) != 0 || b[0] == 0xFF) {
            c.fault(file + ": copy record " + num(pos) + " is not readable");
            return;
        }
        CopyRecord copy;
        decode_copy_record(b, &copy);
        pos = copy.next;
    }
}

void check_history(Checker& c, const std::string& dir) {
    static const struct {
        int number;
        const char* name;
    } files[] = {{file_dir_names, "AVPA.RVK"}, {file_rules, "AVFC.RVK"}, {file_copies, "AVFH.RVK"},
                 {file_file_records, "AVFS.RVK"}, {file_file_sets, "AVFT.RVK"}, {file_history_index, "AVNX.RVK"}};
    // The six files are opened as a set, and one failure gives up the whole history. The kit's
    // error number is put into the fault before the closes, which might replace it.
    for (const auto& f : files)
        if (isam_open(f.number, (dir + "/" + f.name).c_str(), ISAM_SHARED) != 0) {
            c.fault(std::string(f.name) + " does not open (kit error " + num(isam_error()) + ")");
            for (const auto& g : files) isam_close(g.number, 0);
            return;
        }
    // Every key the catalog uses is defined with its length.
    for (auto [keyno, length] : {std::pair{key_dir, key_dir_size}, {key_dir_child, key_dir_child_size},
                                 {key_rule, key_rule_size}, {key_file, key_file_size}, {key_file_set, key_file_set_size}})
        if (isam_key_length(keyno) != length)
            c.fault("key " + num(keyno) + " has length " + num(isam_key_length(keyno)) + ", not " + num(length));
    // Filled before the walks below, which need it to tell whether a directory number exists.
    std::map<std::uint16_t, std::string> paths;
    check_dirs(c, &paths);

    // One more than the number of whole records in the file: with ten records the limit is 11,
    // which no sound chain reaches.
    int copies = static_cast<int>(fs::file_size(dir + "/AVFH.RVK") / copy_record_size) + 1;
    each_key(key_file, [&](const std::uint8_t* key, IsamPos pos) {
        std::string file = "file \"" + std::string(from_name_field(key + 2)) + "\" of directory " + num(get_u16(key));
        std::uint8_t b[file_record_size];
        if (isam_read_record(file_file_records, pos, b) != 0 || b[0] == 0xFF) {
            c.fault(file + ": file record " + num(pos) + " is not readable");
            return;
        }
        // An unknown directory does not end the visit; the file's two copy chains are still
        // followed.
        if (!paths.count(get_u16(key))) c.fault(file + ": no such directory");
        FileRecord f;
        decode_file_record(b, &f);
        check_chain(c, file, f.save_chain, copies);
        check_chain(c, file, f.checkpoint_chain, copies);
    });
    each_key(key_rule, [&](const std::uint8_t* key, IsamPos pos) {
        std::uint8_t b[rule_record_size];
        std::string rule = "rule at " + num(pos);
        if (isam_read_record(file_rules, pos, b) != 0 || b[0] == 0xFF) {
            c.fault(rule + " is not readable");
            return;
        }
        RuleRecord r;
        decode_rule_record(b, &r);
        // The own flag is taken from the key and handed to rule_key, so that the expected key is
        // built in the same form, own or default, as the one found.
        bool own = key[2] != 0;
        std::uint8_t expected[key_rule_size];
        rule_key(r, own, expected);
        // The last four key bytes hold the record's position, high byte first: 00 00 02 06 is 518.
        // rule_key is not given the position, so only the first 16 bytes are compared with its
        // result and these four are checked on their own.
        IsamPos in_key = (IsamPos(key[16]) << 24) | (IsamPos(key[17]) << 16) | (IsamPos(key[18]) << 8) | key[19];
        if (std::memcmp(expected, key, 16) != 0) c.fault(rule + ": key 19 does not match the record");
        if (in_key != pos) c.fault(rule + ": key 19 holds position " + num(in_key));
        if (!paths.count(r.dir)) c.fault(rule + ": no such directory " + num(r.dir));
    });
    each_key(key_file_set, [&](const std::uint8_t* key, IsamPos pos) {
        std::uint8_t b[file_set_record_size];
        FileSetRecord s;
        // The comma keeps the order: the record is decoded only after a successful read, and its
        // number is then compared with the key.
        if (isam_read_record(file_file_sets, pos, b) != 0 || (decode_file_set_record(b, &s), s.number != get_i16(key)))
            c.fault("file set " + num(get_i16(key)) + ": no matching record at " + num(pos));
    });
    for (const auto& f : files) isam_close(f.number, 0);
}

// ---- Workstation Catalog ----

template <class Decode>
bool read_v(int length, IsamPos pos, Decode decode) {
    // Reads a record only if its stored length is exactly the one expected, which is how the kinds
    // of record in this file are told apart. On false, decode has not run. The buffer has the
    // configuration record's size, so a longer length must not be passed.
    std::uint8_t b[config_record_size];
    if (isam_vrecord_length(file_workstation, pos) != length || isam_read_vrecord(file_workstation, pos, b, length) != 0)
        return false;
    decode(b);
    return true;
}

void check_workstation(Checker& c, const std::string& dir) {
    // In the program's own mode: the kit writes a mode that differs into the
    // header, and a check leaves the files as it found them.
    const int mode = ISAM_SHARED | ISAM_PERMANENT;
    if (isam_open(file_workstation_index, (dir + "/ASNX.RVK").c_str(), mode) != 0 ||
        isam_open(file_workstation, (dir + "/ASDB.RVK").c_str(), mode) != 0) {
        // The error number is used before the two closes, and both files are closed whichever of
        // them failed to open.
        c.fault("the Workstation Catalog does not open (kit error " + num(isam_error()) + ")");
        isam_close(file_workstation, 0);
        isam_close(file_workstation_index, 0);
        return;
    }
    // The configuration record has no key; it is found by its fixed position, and only its length
    // and readability are tested.
    if (!read_v(config_record_size, config_record_position, [](const std::uint8_t*) {}))
        c.fault("no 272-byte configuration record at 518");
    for (auto [keyno, length] : {std::pair{key_drive, key_drive_size}, {key_protected, key_protected_size},
                                 {key_active_rotation, key_active_rotation_size}, {key_volume, key_volume_size},
                                 {key_volume_contents, key_volume_contents_size}, {key_volume_name, key_volume_name_size}})
        if (isam_key_length(keyno) != length)
            c.fault("key " + num(keyno) + " has length " + num(isam_key_length(keyno)) + ", not " + num(length));
    // Key 10's length is its creator's; it is there all the same.
    if (isam_key_length(key_rotation) == 0) c.fault("key 10 is not defined");
    // Both keys lead to drive records: one holds the drive number, the other the protection value,
    // so the field to compare depends on the key.
    for (int keyno : {key_drive, key_protected}) {
        each_key(keyno, [&](const std::uint8_t* key, IsamPos pos) {
            DriveRecord d;
            bool ok = read_v(drive_record_size, pos, [&](const std::uint8_t* b) { decode_drive_record(b, &d); });
            int value = keyno == key_drive ? d.number : d.protection;
            if (!ok || value != get_i16(key))
                c.fault("key " + num(keyno) + " " + num(get_i16(key)) + ": no matching drive record at " + num(pos));
        });
    }
    for (int keyno : {key_volume, key_volume_name}) {
        each_key(keyno, [&](const std::uint8_t* key, IsamPos pos) {
            VolumeRecord v;
            bool ok = read_v(volume_record_size, pos, [&](const std::uint8_t* b) { decode_volume_record(b, &v); });
            // The name is compared as the 12 raw bytes of its field, padding included.
            bool match = keyno == key_volume ? v.number == get_i16(key) : std::memcmp(v.name, key, 12) == 0;
            if (!ok || !match) c.fault("key " + num(keyno) + ": no matching volume record at " + num(pos));
        });
    }
    // Only the length and readability of the record are tested here; the key's value is not
    // compared.
    each_key(key_rotation, [&](const std::uint8_t*, IsamPos pos) {
        if (!read_v(rotation_record_size, pos, [](const std::uint8_t*) {}))
            c.fault("key 10: no rotation record at " + num(pos));
    });
    isam_close(file_workstation, 0);
    isam_close(file_workstation_index, 0);
}

// The names are gathered in upper case, so a path typed in lower case still counts as that
// catalog.
std::string upper_name(const fs::path& p) {
    std::string n = p.filename().string();
    for (char& ch : n) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return n;
}

}  // namespace

// Groups the given paths by directory, because a check needs the files of a catalog together, and
// returns the number of faults over all directories.
int catalog_check(int count, char** paths, const Fault& fault) {
    std::map<std::string, std::set<std::string>> dirs;  // directory -> catalog names given
    for (int i = 0; i < count; ++i) {
        fs::path p(paths[i]);
        // A bare file name has an empty parent. Without the "." the checks would build /AVPA.RVK
        // and look in the host's root directory.
        dirs[p.parent_path().empty() ? "." : p.parent_path().string()].insert(upper_name(p));
    }
    // Remembered so that the kit is stopped at the end only if it was started here.
    bool started = isam_init(6, 32, 4) == 0;
    // A tree the walker found damaged fails the call here instead of ending ovxcat.
    isam_set_fatal_handler([](int) {});
    int faults = 0;
    for (const auto& [dir, names] : dirs) {
        Checker c{fault, dir};
        bool history = true;
        // A history is checked only when all six of its files were given; with AVPA.RVK alone,
        // nothing is checked and no fault is counted.
        for (const char* n : {"AVPA.RVK", "AVFC.RVK", "AVFH.RVK", "AVFS.RVK", "AVFT.RVK", "AVNX.RVK"})
            history = history && names.count(n);
        if (history) check_history(c, dir);
        if (names.count("ASDB.RVK") && names.count("ASNX.RVK")) check_workstation(c, dir);
        faults += c.faults;
    }
    // The handler is taken out again before returning, so fatal errors are ignored only during the
    // check.
    isam_set_fatal_handler(nullptr);
    if (started) isam_stop();
    return faults;
}
