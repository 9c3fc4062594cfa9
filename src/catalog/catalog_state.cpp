/*
 * Holds the one state the catalog layer shares, and turns catalog file numbers into names, paths
 * and open files. Other code reads the state through small accessors or changes it through the
 * reference from catalog_state. To open a file, its number gives a name, the name a DOS path, and
 * that a host path for the kit. Paths are built in one shared buffer, so each must be used or
 * copied before the next is built.
 */
#include "catalog/catalog_state.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "platform/dos/dos_path.h"
#include "platform/dos/dos_time.h"
#include "platform/isam/isam.h"

namespace {
CatalogState state;
char path_buffer[catalog_path_size];  // the last path built

const char* build_path(const char* prefix, const char* name) {
    // Cut at 39 characters, as the program's 40-byte buffer does.
    int n = 0;
    // One count runs over both parts, so the cut applies to the whole path and a byte stays for
    // the terminator: "\OVX" and "\AVPA.RVK" give 4 + 9 = 13 characters.
    for (const char* part : {prefix, name})
        for (const char* p = part; *p && n < catalog_path_size - 1; ++p) path_buffer[n++] = *p;
    path_buffer[n] = '\0';
    return path_buffer;
}
}  // namespace

CatalogState& catalog_state() { return state; }

bool is_catalog_directory(char drive, const char* dir)
{
    // This name counts on whatever drive; the letter matters only for the catalog's own directory.
    // If that is "C:\TOOLS", drive 'c' with "\tools" matches, since home + 2 skips the "C:".
    if (strcasecmp(dir, "\\OVX") == 0) return true;
    const char* home = state.dir;
    return home[0] != '\0' && home[1] == ':' &&
           std::toupper(static_cast<unsigned char>(home[0])) == std::toupper(static_cast<unsigned char>(drive)) &&
           strcasecmp(dir, home + 2) == 0;
}

const char* catalog_dir() { return state.dir; }
char archive_drive() { return state.drive; }
const char* archive_label() { return state.label; }
ConfigRecord& config_record() { return state.config; }
const DriveRecord& drive_record() { return state.drive_record; }
std::uint32_t drive_record_position() { return state.drive_position; }
int last_catalog_message() { return state.last_message; }

const char* catalog_path(const char* name) { return build_path(state.dir, name); }
// Has no drive letter, so the path falls on the DOS current drive; open_history selects that drive
// first.
const char* history_path(const char* name) { return build_path("\\OVX", name); }
// check_isam names this path in message 803, so a path built between the failure and the message
// would be shown instead.
const char* last_catalog_path() { return path_buffer; }

void catalog_message(int number, std::initializer_list<MessageArg> args) {
    // Stored first, since a fatal message does not return.
    state.last_message = number;
    storage_message(severity_own, number, args);
}

void catalog_message_at(int severity, int number, std::initializer_list<MessageArg> args) {
    state.last_message = number;
    storage_message(severity, number, args);
}

std::string catalog_host_path(const char* dos_path) {
    std::string host;
    if (dos_host_path(dos_path, &host) != 0) return std::string();
    return host;
}

bool catalog_file_exists(const char* dos_path) {
    std::uint8_t attributes = 0;
    return dos_get_attributes(dos_path, &attributes) == 0 && !(attributes & DA_DIRECTORY);
}

namespace {

// The name of a catalog file by number ("\ASDB.RVK"), nullptr for none; whether
// it belongs to the Workstation Catalog.
const char* file_name_of(int file, bool* workstation) {
    *workstation = file == file_workstation || file == file_workstation_index;
    switch (file) {
    case file_workstation: return name_workstation;
    case file_workstation_index: return name_workstation_index;
    case file_dir_names: return name_dir_names;
    case file_rules: return name_rules;
    case file_copies: return name_copies;
    case file_file_records: return name_file_records;
    case file_file_sets: return name_file_sets;
    case file_history_index: return name_history_index;
    default: return nullptr;
    }
}

}  // namespace

// Unlike history_path this puts the drive in front; after close_history the drive is 0 and shows
// as '?'. An unknown number is treated as an Archive History file.
void catalog_file_dir(int file, char* out, int size) {
    bool workstation = false;
    file_name_of(file, &workstation);
    if (workstation)
        std::snprintf(out, static_cast<std::size_t>(size), "%s", state.dir);
    else
        std::snprintf(out, static_cast<std::size_t>(size), "%c:\\OVX", state.drive ? state.drive : '?');
}

void catalog_file_name(int file, char* out, int size) {
    bool workstation = false;
    const char* name = file_name_of(file, &workstation);
    char dir[catalog_path_size + 8];
    catalog_file_dir(file, dir, sizeof dir);
    std::snprintf(out, static_cast<std::size_t>(size), "%s%s", dir, name ? name : "");
}

int open_catalog_file(int file) {
    bool workstation = false;
    const char* name = file_name_of(file, &workstation);
    if (!name) return ISAM_BAD_FILE_NUMBER;
    const char* dos = workstation ? catalog_path(name) : history_path(name);
    std::string host = catalog_host_path(dos);
    if (host.empty()) return ISAM_CANNOT_OPEN;
    int mode = workstation ? ISAM_SHARED | ISAM_PERMANENT : ISAM_SHARED;
    isam_open(file, host.c_str(), mode);
    int code = isam_error();
    // A write another program left unfinished was undone on opening.
    if (code == 0 && isam_rolled_back(file)) {
        char shown[catalog_path_size + 16];
        catalog_file_name(file, shown, sizeof shown);
        // The file is open by now; the notice only tells of the undone write, and 0 is still
        // returned.
        catalog_message(817, {shown});
    }
    return code;
}
