// What the "\OVX" directory of a drive holds, looked at before the installer
// writes anything.
#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/dos/dos_path.h"
#include "setup.h"

namespace {

const char* const workstation_files[] = {"ASDB.RVK", "ASNX.RVK"};
const char* const history_files[] = {"AVPA.RVK", "AVFC.RVK", "AVFH.RVK", "AVFS.RVK", "AVFT.RVK", "AVNX.RVK"};
// Left in the catalog directory by the program and the engines (the error
// log is where the configuration puts it at first).
const char* const run_files[] = {"OVX.HLP", "OVXLOCK", "TMPTEST", "COMMANDS", "COMMAND.BAT", "ERROR.LOG"};

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

template <std::size_t N>
bool listed(const char* const (&names)[N], const std::string& name) {
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

// Whether all of the names are among the entries; the missing ones of a set
// that is there in part go to *missing.
template <std::size_t N>
bool whole(const char* const (&names)[N], const std::vector<std::string>& entries, std::vector<std::string>* missing) {
    std::vector<std::string> lacking;
    for (const char* name : names)
        if (std::find(entries.begin(), entries.end(), name) == entries.end()) lacking.push_back(name);
    if (!lacking.empty() && lacking.size() < N) missing->insert(missing->end(), lacking.begin(), lacking.end());
    return lacking.empty();
}

bool is_suite_file(const std::string& host_name) {
    const std::string name = upper(host_name);
    return listed(workstation_files, name) || listed(history_files, name) || listed(run_files, name) ||
           name.rfind("TMP", 0) == 0;
}

}  // namespace

int survey_ovx_dir(char letter, OvxDir* out, std::string* error) {
    *out = OvxDir();
    out->letter = letter;
    out->dos = std::string(1, letter) + ":\\OVX";
    DosPath path;
    if (dos_resolve(out->dos.c_str(), &path) != 0) {
        *error = "drive " + std::string(1, letter) + ": cannot be read";
        return 1;
    }
    out->host = path.host;
    out->exists = path.exists;
    if (path.exists && !path.is_dir) {
        *error = out->dos + " (" + out->host + ") is a file, where the catalogs' directory belongs";
        return 1;
    }
    if (!path.exists) return 0;
    std::vector<std::string> entries;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(out->host, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        entries.push_back(upper(name));
        if (!is_suite_file(name) || !it->is_regular_file()) out->others.push_back(name);
    }
    if (ec) {
        *error = out->dos + " (" + out->host + "): " + ec.message();
        return 1;
    }
    std::sort(out->others.begin(), out->others.end());
    out->workstation = whole(workstation_files, entries, &out->missing);
    out->history = whole(history_files, entries, &out->missing);
    return 0;
}
