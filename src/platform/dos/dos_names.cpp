// DOS 8.3 names, their padded form and wildcard matching.
#include "platform/dos/dos_names.h"

#include <cstring>

#include "platform/dos/find.h"

namespace {

// Turns typed names into one upper case spelling, and compares names with patterns by laying both
// out in the same 11 blank-padded columns. Host names that differ only in case are ordered by rank
// first and byte order second. Nothing here keeps state or touches the disk, and only ASCII
// letters change case, so results do not depend on the locale.
bool name_char(char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    // The test for 0 is needed because strchr also finds the terminator; without it the scans in
    // is_dos_name would run past the end of the name.
    return c != 0 && std::strchr("!#$%&'()-@^_`{}~", c) != nullptr;
}

char upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }
char lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// Copies one part of a name or pattern into width blank-padded columns.
const char* fill_part(const char* p, char* out, int width) {
    int i = 0;
    // Characters beyond width are dropped but the scan goes on to the dot, so the caller still
    // finds the extension: "LONGFILENAME.TXT" gives "LONGFILE" and "TXT".
    for (; *p && *p != '.'; ++p) {
        if (*p == '*') {
            while (i < width) out[i++] = '?';
        } else if (i < width) {
            out[i++] = upper(*p);
        }
    }
    while (i < width) out[i++] = ' ';
    return p;
}

}  // namespace

bool is_dos_name(const char* name) {
    int base = 0;
    while (name_char(name[base])) ++base;
    if (base < 1 || base > 8) return false;
    if (name[base] == 0) return true;
    if (name[base] != '.') return false;
    const char* ext = name + base + 1;
    int n = 0;
    while (name_char(ext[n])) ++n;
    return n >= 1 && n <= 3 && ext[n] == 0;
}

bool dos_name_form(const char* typed, std::string* out) {
    std::string name(typed);
    // Drops a single dot only: "README.." becomes "README.", which is_dos_name refuses for its
    // empty extension.
    if (!name.empty() && name.back() == '.' && name != "." && name != "..") name.pop_back();
    if (!is_dos_name(name.c_str())) return false;
    for (char& c : name) c = upper(c);
    *out = name;
    return true;
}

void dos_fcb_form(const char* name, char out[11]) {
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) {
        std::memset(out, ' ', 11);
        std::memcpy(out, name, std::strlen(name));
        return;
    }
    const char* p = fill_part(name, out, 8);
    fill_part(*p == '.' ? p + 1 : p, out + 8, 3);
}

bool dos_name_matches(const char* pattern, const char* name) {
    char p[11], n[11];
    dos_fcb_form(pattern, p);
    dos_fcb_form(name, n);
    // A "?" also matches a padding blank, so "*.*" finds README, while "*" alone leaves the
    // extension blank and finds only names without one.
    for (int i = 0; i < 11; ++i)
        if (p[i] != '?' && p[i] != n[i]) return false;
    return true;
}

int host_spelling_rank(const char* host_name) {
    bool all_upper = true, all_lower = true;
    for (const char* p = host_name; *p; ++p) {
        if (upper(*p) != *p) all_upper = false;
        if (lower(*p) != *p) all_lower = false;
    }
    // A name without letters, such as "123", passes both tests and ranks 0.
    return all_upper ? 0 : all_lower ? 1 : 2;
}

bool host_spelling_before(const char* a, const char* b) {
    int ra = host_spelling_rank(a), rb = host_spelling_rank(b);
    if (ra != rb) return ra < rb;
    return std::strcmp(a, b) < 0;
}
