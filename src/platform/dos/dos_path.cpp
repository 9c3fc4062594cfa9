// DOS path parsing and resolution, the current drive and the current directory
// of every drive.
#include "platform/dos/dos_path.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host_lookup.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/dos_state.h"

namespace {

// Keeps the current drive and a directory for each drive, and turns a DOS path into a host path in
// two steps: dos_split_path applies that state and yields upper case components, then dos_walk
// follows them through the host tree without using the state. The public calls differ in what they
// wrap around these steps: critical-error retries, the run-time error number, or neither. Changes
// to the current drive or its directory are also passed to note_session_directory, except by
// dos_reset_directories.
char current = 'C';
// Indexed by letter - 'A', so letters must be upper case A to Z. An empty list is the root.
std::vector<std::string> directories[26];  // per drive, components from the root

// Only the root ends in a backslash: "C:\" but "C:\WORK". Callers that want the path without its
// drive skip the first two characters.
std::string join(char drive, const std::vector<std::string>& parts) {
    std::string s = std::string(1, drive) + ":";
    if (parts.empty()) return s + "\\";
    for (const std::string& p : parts) s += "\\" + p;
    return s;
}

std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

}  // namespace

void dos_reset_directories() {
    for (auto& d : directories) d.clear();
    const DosDrive* first = dos_drive_at(0);
    current = first ? first->letter : 'C';
}

// Goes through dos_split_path, so an unmapped drive, a bad name or an overlong path leaves the
// state as it was. Whether the directory exists on the host is not checked here.
void dos_set_start(char letter, const std::string& dos_dir) {
    std::vector<std::string> parts;
    char drive = 0;
    bool too_long = false;
    std::string path = std::string(1, letter) + ":" + dos_dir;
    if (dos_split_path(path.c_str(), false, &drive, &parts, &too_long) != 0) return;
    current = drive;
    directories[drive - 'A'] = parts;
    note_session_directory(join(current, parts));
}

void set_drive_directory(char letter, const std::vector<std::string>& parts) {
    directories[letter - 'A'] = parts;
    // The session holds one directory, that of the current drive, so a change on another drive is
    // stored but not noted.
    if (letter == current) note_session_directory(join(current, parts));
}

int dos_split_path(const char* path, bool pattern_last, char* drive, std::vector<std::string>* parts,
                   bool* too_long) {
    *too_long = std::strlen(path) > size_t(DOS_PATH_MAX);
    if (*too_long) return DOSERR_PATH_NOT_FOUND;
    char letter = current;
    const char* p = path;
    if (std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':') {
        letter = char(std::toupper(static_cast<unsigned char>(p[0])));
        p += 2;
    }
    if (!dos_drive(letter)) return DOSERR_INVALID_DRIVE;
    *drive = letter;
    std::vector<std::string> out;
    // Without a leading separator the path starts from that drive's own directory: with D: at \A,
    // "D:X" becomes \A\X.
    if (*p != '\\' && *p != '/') out = directories[letter - 'A'];
    std::vector<std::string> names;
    std::string name;
    for (const char* q = p;; ++q) {
        if (*q == '\\' || *q == '/' || *q == 0) {
            // Doubled separators and an empty path produce empty names. The loop below skips them,
            // so "A\\B" equals "A\B" and "" means the current directory; as a pattern, an empty
            // last name is kept.
            names.push_back(name);
            name.clear();
            if (*q == 0) break;
        } else {
            name += *q;
        }
    }
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& n = names[i];
        bool last = i + 1 == names.size();
        // Tested before "." and "..", so a last component of ".." stays text when a pattern is
        // wanted instead of removing a directory.
        if (last && pattern_last) {
            out.push_back(upper(n));
        } else if (n.empty() || n == ".") {
            continue;
        } else if (n == "..") {
            if (!out.empty()) out.pop_back();
        } else {
            std::string form;
            if (!dos_name_form(n.c_str(), &form)) return DOSERR_PATH_NOT_FOUND;
            out.push_back(form);
        }
    }
    // The check at the top saw only the typed text. A short relative path can still pass the limit
    // once the drive's directory is put in front of it.
    if (join(letter, out).size() > size_t(DOS_PATH_MAX)) {
        *too_long = true;
        return DOSERR_PATH_NOT_FOUND;
    }
    *parts = out;
    return 0;
}

// Builds the host path one component at a time, using the spelling host_lookup found, so
// README.TXT may become "readme.txt". A missing last component is a success with exists false,
// which lets callers create it: for \A\NEW.TXT the host path is that of A plus "/NEW.TXT".
int dos_walk(const DosDrive& drive, const std::vector<std::string>& parts, DosPath* out) {
    std::string host = drive.real_root;
    out->exists = true;
    out->is_dir = true;
    for (size_t i = 0; i < parts.size(); ++i) {
        HostEntry entry;
        int r = host_lookup(drive, host, parts[i], &entry);
        if (r != 0 && r != ENOENT) return is_critical_errno(r) ? DOSERR_NOT_READY : DOSERR_PATH_NOT_FOUND;
        bool last = i + 1 == parts.size();
        if (r == ENOENT || (!last && !entry.is_dir)) {
            // A name can also be missing because the whole drive has gone. The root is asked
            // first, so that this gives DOSERR_NOT_READY, the one code with_critical_retry acts
            // on.
            if (!drive_root_answers(drive, nullptr)) return DOSERR_NOT_READY;
            // Fails for a missing directory on the way, and for a file standing where a directory
            // is needed.
            if (!last || r != ENOENT) return DOSERR_PATH_NOT_FOUND;
            out->host = host + "/" + parts[i];
            out->exists = false;
            out->is_dir = false;
            return 0;
        }
        host += "/" + entry.name;
        out->is_dir = entry.is_dir;
    }
    // The root has no components, so the loop has not touched the host and the drive must be
    // probed here.
    if (parts.empty() && !drive_root_answers(drive, nullptr)) return DOSERR_NOT_READY;
    out->host = host;
    return 0;
}

namespace {

// Reads the prefix just as dos_split_path does, because the critical-error handler needs the
// letter even when resolving fails.
char path_drive(const char* path) {
    if (std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':')
        return char(std::toupper(static_cast<unsigned char>(path[0])));
    return current;
}

int resolve(const char* path, DosPath* out, bool* too_long) {
    std::vector<std::string> parts;
    char drive = 0;
    int r = dos_split_path(path, false, &drive, &parts, too_long);
    if (r != 0) return r;
    out->drive = drive;
    // Always fits: dos_split_path limits the joined path to 127 characters, and the two of the
    // drive prefix are left out.
    std::snprintf(out->dos, sizeof out->dos, "%s", join(drive, parts).c_str() + 2);
    return dos_walk(*dos_drive(drive), parts, out);
}

}  // namespace

// Makes one attempt without the critical-error handler, and sets the error number only for a path
// too long.
int dos_resolve(const char* path, DosPath* out) {
    bool too_long = false;
    int r = resolve(path, out, &too_long);
    if (too_long) set_dos_error(DOS_E2BIG);
    return r;
}

int resolve_with_retry(const char* path, bool writing, DosPath* out, bool* too_long) {
    *too_long = false;
    // Each retry splits and walks the path afresh. The writing flag is only passed on to the
    // handler.
    return with_critical_retry(path_drive(path), writing, [&] { return resolve(path, out, too_long); });
}

int resolve_runtime(const char* path, bool writing, DosPath* out) {
    bool too_long = false;
    int r = resolve_with_retry(path, writing, out, &too_long);
    if (r == 0) return 0;
    set_dos_error(too_long ? DOS_E2BIG : dos_errno_from_doserr(r));
    return -1;
}

// Also succeeds when just the last name is missing. On failure *host is left alone.
int dos_host_path(const char* path, std::string* host) {
    DosPath p;
    if (resolve_runtime(path, false, &p) != 0) return -1;
    *host = p.host;
    return 0;
}

int dos_current_disk() { return current - 'A'; }

int dos_select_disk(int drive) {
    // An unmapped or out-of-range drive changes nothing, and the result is 26 either way.
    if (drive >= 0 && drive < 26 && dos_drive(char('A' + drive)) && current != char('A' + drive)) {
        current = char('A' + drive);
        note_session_directory(join(current, directories[current - 'A']));
    }
    return 26;
}

int dos_drive_directory(int drive, char* buffer, int size) {
    // Drives count from 1 here but from 0 in dos_select_disk: C is 3 here and 2 there. A buffer
    // too small gets a cut path and still 0.
    char letter = drive == 0 ? current : char('A' + drive - 1);
    if (drive < 0 || drive > 26 || !dos_drive(letter)) return DOSERR_INVALID_DRIVE;
    std::snprintf(buffer, size_t(size), "%s", join(letter, directories[letter - 'A']).c_str() + 2);
    return 0;
}
