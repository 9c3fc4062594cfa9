// Host directories expressed as DOS paths: the start directory and the host
// PATH entries that lie inside a drive.
#include <climits>
#include <cstdlib>

#include "host_lookup.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/dos_path.h"

namespace {

// The drive whose root holds real (the deepest root when roots nest).
const DosDrive* drive_holding(const std::string& real) {
    const DosDrive* best = nullptr;
    for (int i = 0; i < dos_drive_count(); ++i) {
        const DosDrive* d = dos_drive_at(i);
        if (within_root(*d, real) && (!best || d->real_root.size() > best->real_root.size())) best = d;
    }
    return best;
}

}  // namespace

int dos_path_from_host(const char* host_dir, std::string* out) {
    char real[PATH_MAX];
    if (!realpath(host_dir, real)) return 1;
    std::string path = real;
    const DosDrive* drive = drive_holding(path);
    if (!drive) return 1;
    std::string rest = drive->real_root == "/" ? path : path.substr(drive->real_root.size());
    std::string dos = std::string(1, drive->letter) + ":";
    std::string host = drive->real_root;
    size_t at = 0;
    while (at < rest.size()) {
        size_t next = rest.find('/', at + 1);
        std::string name = rest.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
        at = next == std::string::npos ? rest.size() : next;
        if (name.empty()) continue;
        // The name must be a DOS name that leads back to this very entry.
        std::string form;
        HostEntry entry;
        if (!dos_name_form(name.c_str(), &form) || host_lookup(*drive, host, form, &entry) != 0 ||
            entry.name != name)
            return 1;
        host += "/" + name;
        dos += "\\" + form;
    }
    if (dos.size() == 2) dos += "\\";
    *out = dos;
    return dos.size() > size_t(DOS_PATH_MAX) ? 2 : 0;
}
