// The drive table: parsed from OVX_DRIVES, kept in letter order.
#include "platform/dos/drives.h"

#include <sys/stat.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "platform/dos/dos_path.h"
#include "platform/dos/dos_state.h"

namespace {

std::vector<DosDrive> drives;  // sorted by letter
bool initialised = false;      // a table was set, or the environment was read
std::string start_too_long;    // the start directory that DOS could not hold

// The table, read from the environment on first use when nobody set one.
const std::vector<DosDrive>& table() {
    // The flag goes up before dos_init runs, because dos_init itself looks up drives through
    // table(); a later flag would let that lookup start a second initialisation. A failed dos_init
    // is not repeated either: the table then stays empty until dos_set_drives or dos_init
    // succeeds.
    if (!initialised) {
        initialised = true;
        dos_init(nullptr);
    }
    return drives;
}

constexpr size_t label_max = 11;
constexpr size_t server_max = 47;
constexpr size_t volume_max = 15;

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// Empty parts are kept, so "a;;b" gives "a", "" and "b", and an empty string gives one empty part.
// The result thus has at least one element, which parse_entry needs for fields[0].
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t at = s.find(sep, start);
        parts.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

// Bytes above 0x7E are refused whether char is signed or not: a signed one is negative and fails
// the first test.
bool printable_name(const std::string& s) {
    for (char c : s)
        if (c < 0x20 || c > 0x7E) return false;
    return true;
}

std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

// One entry "X=/path,option=value...". Empty string on success, else the reason.
std::string parse_entry(const std::string& entry, DosDrive* d) {
    std::vector<std::string> fields = split(entry, ',');
    std::string head = trim(fields[0]);
    // The shortest head that passes is "C=/". The equals sign must directly follow the letter, so
    // "C =/srv" is refused.
    if (head.size() < 3 || head[1] != '=') return "expected LETTER=DIRECTORY";
    char letter = upper(std::string(1, head[0]))[0];
    if (letter < 'A' || letter > 'Z') return "drive letter must be A to Z";
    d->letter = letter;
    d->root = trim(head.substr(2));
    for (size_t i = 1; i < fields.size(); ++i) {
        std::string field = trim(fields[i]);
        // Splits at the first equals sign, so a value may itself contain one.
        size_t eq = field.find('=');
        if (eq == std::string::npos) return "option \"" + field + "\" has no value";
        std::string key = trim(field.substr(0, eq)), value = trim(field.substr(eq + 1));
        if (!printable_name(value)) return "option " + key + " has unprintable characters";
        if (key == "label") {
            if (value.size() > label_max) return "label is longer than 11 characters";
            d->label = upper(value);
        } else if (key == "server") {
            if (value.empty() || value.size() > server_max) return "server name must be 1 to 47 characters";
            d->server = upper(value);
        } else if (key == "volume") {
            if (value.empty() || value.size() > volume_max) return "volume name must be 1 to 15 characters";
            d->volume = upper(value);
        } else {
            return "unknown option \"" + key + "\"";
        }
    }
    // Both or neither: dos_is_server_drive tests the server name alone and relies on this.
    if (d->server.empty() != d->volume.empty()) return "server= and volume= go together";
    // realpath requires a caller's buffer to hold PATH_MAX bytes.
    char real[PATH_MAX];
    struct stat st;
    if (d->root.empty() || !realpath(d->root.c_str(), real) || stat(real, &st) != 0)
        return "directory \"" + d->root + "\" does not exist";
    if (!S_ISDIR(st.st_mode)) return "\"" + d->root + "\" is not a directory";
    d->real_root = real;
    return "";
}

std::string home_directory() {
    // An empty HOME counts as unset; then the password entry is asked, and "/" is the last resort.
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    const passwd* pw = getpwuid(getuid());
    return pw && pw->pw_dir ? pw->pw_dir : "/";
}

}  // namespace

int dos_set_drives(const char* text, std::string* error) {
    std::vector<DosDrive> table;
    int number = 0;
    for (const std::string& raw : split(text ? text : "", ';')) {
        std::string entry = trim(raw);
        // Blank entries are skipped without being counted: in "C=/a;;D=/b" a message about D says
        // entry 2.
        if (entry.empty()) continue;
        ++number;
        DosDrive d;
        std::string why = parse_entry(entry, &d);
        // Letters are already upper case here, so "c=/a;C=/b" is caught as a duplicate.
        if (why.empty())
            for (const DosDrive& other : table)
                if (other.letter == d.letter) why = std::string("drive ") + d.letter + ": is given twice";
        if (!why.empty()) {
            if (error) *error = "OVX_DRIVES entry " + std::to_string(number) + " \"" + entry + "\": " + why;
            return 1;
        }
        table.push_back(d);
    }
    if (table.empty()) {
        if (error) *error = "OVX_DRIVES names no drive";
        return 1;
    }
    std::sort(table.begin(), table.end(), [](const DosDrive& a, const DosDrive& b) { return a.letter < b.letter; });
    // The list replaces the table only once every entry has passed. Pointers handed out earlier by
    // dos_drive and dos_drive_at point into this vector and must not be used after the assignment.
    drives = table;
    initialised = true;
    dos_reset_directories();
    return 0;
}

int dos_init(std::string* error) {
    initialised = true;
    tzset();  // local time as TZ says, else the system's zone
    const char* env = std::getenv("OVX_DRIVES");
    // Only an unset variable selects the home directory; one set to an empty string fails as
    // naming no drive.
    std::string text = env ? std::string(env) : "C=" + home_directory();
    if (dos_set_drives(text.c_str(), error) != 0) return 1;
    start_too_long.clear();
    // Where the session's program before this one left it, when that
    // directory is still there.
    std::string left;
    if (session_directory(&left)) {
        DosPath p;
        if (dos_resolve(left.c_str(), &p) == 0 && p.exists && p.is_dir) {
            dos_set_start(left[0], p.dos);
            return 0;
        }
    }
    // The drive whose root holds the working directory, at the deepest
    // directory on the way that DOS can name; else drive C at its root.
    char cwd[PATH_MAX];
    // If getcwd fails, dir is empty, the loop is skipped and the fallback below applies.
    std::string dir = getcwd(cwd, sizeof cwd) ? cwd : "";
    while (!dir.empty()) {
        std::string start;
        const int r = dos_path_from_host(dir.c_str(), &start);
        if (r == 0) {
            // For "C:\WORK" this passes 'C' and "\WORK".
            dos_set_start(start[0], start.substr(2));
            return 0;
        }
        // Only the first overlong path is kept, since later turns look at its parents.
        if (r == 2 && start_too_long.empty()) start_too_long = start;
        size_t slash = dir.rfind('/');
        if (slash == std::string::npos || dir == "/") break;
        // "/srv/data" is followed by "/srv", then "/". The case of a slash at 0 keeps "/" from
        // becoming an empty string, so the host root is tried too before the loop ends.
        dir = slash == 0 ? "/" : dir.substr(0, slash);
    }
    // Without a drive C, the choice made by dos_set_drives stands.
    if (dos_drive('C')) dos_set_start('C', "\\");
    return 0;
}

// The pointer holds only until dos_init next changes the string.
const char* dos_start_too_long() { return start_too_long.c_str(); }

const DosDrive* dos_drive(char letter) {
    if (letter >= 'a' && letter <= 'z') letter = char(letter - 'a' + 'A');
    for (const DosDrive& d : table())
        if (d.letter == letter) return &d;
    return nullptr;
}

int dos_drive_count() { return int(table().size()); }

const DosDrive* dos_drive_at(int index) {
    // dos_drive_count goes through table(), so the table is loaded before drives is indexed
    // directly.
    return index >= 0 && index < dos_drive_count() ? &drives[size_t(index)] : nullptr;
}

bool dos_is_server_drive(char letter) {
    const DosDrive* d = dos_drive(letter);
    return d && !d->server.empty();
}

// Lets a caller tell a missing entry from a drive whose root is gone: step in find.cpp skips the
// first and turns the second into EIO. On success *host_errno is left untouched, so step still
// sees its ENOENT.
bool drive_root_answers(const DosDrive& drive, int* host_errno) {
    struct stat st;
    if (stat(drive.real_root.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
    if (host_errno) *host_errno = errno ? errno : ENOTDIR;
    return false;
}
