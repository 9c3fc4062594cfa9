// The DOS directory search over the transfer area.
//
// A search keeps its listing in a slot; the transfer area carries the slot's
// search number and the position of the next entry, so find next continues
// from whatever record it is given. There are more slots than a path of 127
// characters has levels, so a walk that keeps one search open per level never
// loses one; when all are taken, the one used longest ago (a search its caller
// never finished) is reused.
//
// The slot also holds the searched directory open: each entry's status and
// record are read relative to it when the entry is reached, and it is closed
// when the search ends or its slot is reused.
#include "platform/dos/find.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "dir_listing.h"
#include "host_file.h"
#include "host_lookup.h"
#include "platform/dos/dos_state.h"
#include "platform/dos/dos_time.h"
#include "platform/le.h"

namespace {

// A directory kept open while its search runs.
class OpenDir {
public:
    OpenDir() = default;
    explicit OpenDir(int fd) : fd_(fd) {}
    OpenDir(OpenDir&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
    OpenDir& operator=(OpenDir&& o) noexcept {
        if (this != &o) {
            if (fd_ >= 0) close(fd_);
            fd_ = std::exchange(o.fd_, -1);
        }
        return *this;
    }
    ~OpenDir() {
        if (fd_ >= 0) close(fd_);
    }
    int fd() const { return fd_; }

private:
    int fd_ = -1;
};

// An entry found before the directory's names: the volume label, "." or "..".
struct Special {
    char dos[13] = {};
    std::string host;  // host path of "." and ".."
    bool label = false;
};

// Positions 0 to special_count - 1 are the specials, then each position is the
// first spelling of a DOS name in names.
struct Search {
    uint32_t number = 0;  // 0: slot free
    char drive = 0;
    std::string dir;      // host directory searched
    OpenDir open;         // that directory
    dev_t dev = 0;        // its file system's device
    bool no_records = false;  // that file system keeps no extended attributes
    uint8_t attributes = 0;
    int special_count = 0;
    Special specials[3];
    std::vector<ListedName> names;
    uint64_t used = 0;
};

constexpr int slot_count = 64;
Search slots[slot_count];
uint32_t numbers = 0;
uint64_t ticks = 0;

uint8_t default_dta[FIND_RECORD_SIZE];
uint8_t* dta = default_dta;


Search* new_slot() {
    Search* s = &slots[0];
    for (Search& t : slots)
        if (t.number == 0 || t.used < s->used) s = &t;
    *s = Search{};
    numbers = numbers == UINT32_MAX ? 1 : numbers + 1;
    s->number = numbers;
    s->used = ++ticks;
    return s;
}

Search* find_slot(uint32_t number) {
    for (Search& s : slots)
        if (number != 0 && s.number == number) return &s;
    return nullptr;
}

void write_record(uint8_t* rec, const Search& s, uint32_t next, const char* name, uint8_t attr, uint32_t packed,
                  uint64_t size) {
    std::memset(rec, 0, FIND_RECORD_SIZE);
    put_u32(rec + 0, s.number);
    put_u32(rec + 4, next);
    put_u32(rec + 8, uint32_t(size >> 32));
    rec[21] = attr;
    put_u16(rec + 22, uint16_t(packed & 0xFFFF));
    put_u16(rec + 24, uint16_t(packed >> 16));
    put_u32(rec + 26, uint32_t(size));
    std::memcpy(rec + 30, name, strnlen(name, 12));  // the rest stays zero
}

// The DOS view of "." or "..": 0 or host errno.
int special_info(const Special& c, HostDosInfo* info) {
    struct stat st;
    if (stat(c.host.c_str(), &st) != 0) return errno;
    return host_file_info_with({c.host.c_str(), -1}, st, info);
}

// The DOS view of the DOS name whose spellings are names[first..end): the
// first spelling that is usable. 0, ENOENT when none is (gone, or a link out
// of the root), else host errno.
int name_info(const DosDrive& drive, const Search& s, size_t first, size_t end, HostDosInfo* info) {
    for (size_t i = first; i < end; ++i) {
        const char* spelling = s.names[i].host;
        struct stat st;
        if (entry_lstat_at(s.open.fd(), s.dir, spelling, &st) != 0) {
            if (errno == ENOENT || errno == ENOTDIR) continue;
            return errno;
        }
        if (S_ISLNK(st.st_mode)) {
            std::string path = s.dir + "/" + spelling;
            bool is_dir = false;
            if (!link_within_root(drive, path, &is_dir) || stat(path.c_str(), &st) != 0) continue;
        }
        if (s.no_records && st.st_dev == s.dev) {
            host_file_info_plain(st, info);
            return 0;
        }
        return host_file_info_with({spelling, -1, s.open.fd(), s.dir.c_str()}, st, info);
    }
    return ENOENT;
}

// Fills the transfer area with the entry at position pos or later: 0, or
// DOSERR_NO_MORE_FILES, or DOSERR_NOT_READY (pos unchanged for the retry).
int step(Search& s, uint32_t pos) {
    s.used = ++ticks;
    const DosDrive* mapped = dos_drive(s.drive);  // the drive table may have changed since
    const size_t total = size_t(s.special_count) + s.names.size();
    while (mapped && pos < total) {
        const DosDrive& drive = *mapped;
        HostDosInfo info;
        const char* name = nullptr;
        uint32_t next = pos + 1;
        int rc = 0;
        if (pos < uint32_t(s.special_count)) {
            const Special& c = s.specials[pos];
            if (c.label) {
                HostDosInfo root;
                uint32_t packed = host_dos_info(drive.real_root.c_str(), &root) == 0 ? root.packed : 0;
                write_record(dta, s, next, c.dos, DA_LABEL, packed, 0);
                return 0;
            }
            name = c.dos;
            rc = special_info(c, &info);
        } else {
            size_t first = pos - size_t(s.special_count), end = first + 1;
            name = s.names[first].dos;
            while (end < s.names.size() && std::strcmp(s.names[end].dos, name) == 0) ++end;
            next = uint32_t(end + size_t(s.special_count));
            rc = name_info(drive, s, first, end, &info);
        }
        if (rc == ENOENT && !drive_root_answers(drive, &rc)) rc = EIO;
        if (rc != 0 && is_critical_errno(rc)) return DOSERR_NOT_READY;
        if (rc == 0 && !(info.attributes & (DA_HIDDEN | DA_SYSTEM | DA_DIRECTORY) & ~s.attributes)) {
            write_record(dta, s, next, name, info.attributes, info.packed, info.size);
            return 0;
        }
        pos = next;
    }
    s = Search{};  // finished: the listing is not kept
    return DOSERR_NO_MORE_FILES;
}

// The volume label as a directory entry name: a dot after the eighth character.
std::string label_name(const std::string& label) {
    return label.size() > 8 ? label.substr(0, 8) + "." + label.substr(8) : label;
}

void add_special(Search& s, const std::string& dos, const std::string& host, bool label) {
    Special& c = s.specials[s.special_count++];
    std::snprintf(c.dos, sizeof c.dos, "%s", dos.c_str());
    c.host = host;
    c.label = label;
}

// Opens the directory of a search and lists its names: 0 or host errno.
int list_directory(Search& s, const char* wild) {
    s.open = OpenDir(open(s.dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (s.open.fd() < 0) return errno;
    struct stat st;
    if (fstat(s.open.fd(), &st) != 0) return errno;
    s.dev = st.st_dev;
    s.no_records = host_dir_without_records(s.open.fd());
    return list_dos_names(s.open.fd(), wild, &s.names);
}

int first(const char* pattern, uint8_t attributes) {
    std::vector<std::string> parts;
    char letter = 0;
    bool too_long = false;
    if (int r = dos_split_path(pattern, true, &letter, &parts, &too_long)) return r;
    std::string wild = parts.back();
    parts.pop_back();
    const DosDrive& drive = *dos_drive(letter);
    DosPath dir;
    if (int r = dos_walk(drive, parts, &dir)) return r;
    if (!dir.exists || !dir.is_dir) return DOSERR_PATH_NOT_FOUND;
    Search& s = *new_slot();
    s.drive = letter;
    s.dir = dir.host;
    s.attributes = attributes;
    bool root = parts.empty();
    if ((attributes & DA_LABEL) && root && !drive.label.empty() &&
        dos_name_matches(wild.c_str(), label_name(drive.label).c_str()))
        add_special(s, label_name(drive.label), "", true);
    if (attributes != DA_LABEL) {
        if (!root && (attributes & DA_DIRECTORY)) {
            std::vector<std::string> up(parts.begin(), parts.end() - 1);
            DosPath parent;
            if (dos_name_matches(wild.c_str(), ".")) add_special(s, ".", dir.host, false);
            if (dos_name_matches(wild.c_str(), "..") && dos_walk(drive, up, &parent) == 0)
                add_special(s, "..", parent.host, false);
        }
        if (int rc = list_directory(s, wild.c_str())) {
            s = Search{};
            return is_critical_errno(rc) ? DOSERR_NOT_READY : DOSERR_PATH_NOT_FOUND;
        }
    }
    int r = step(s, 0);
    if (r == DOSERR_NOT_READY) s = Search{};
    return r;
}

}  // namespace

void decode_find_record(const uint8_t* rec, FindEntry* out) {
    out->attributes = rec[21];
    out->time = uint16_t(get_u16(rec + 22));
    out->date = uint16_t(get_u16(rec + 24));
    out->size = uint64_t(get_u32(rec + 8)) << 32 | get_u32(rec + 26);
    std::memcpy(out->name, rec + 30, 12);
    out->name[12] = 0;
}

void dos_set_dta(uint8_t* area) { dta = area ? area : default_dta; }
uint8_t* dos_get_dta() { return dta; }

int dos_find_first(const char* pattern, uint8_t attributes) {
    char letter = std::isalpha(static_cast<unsigned char>(pattern[0])) && pattern[1] == ':'
                      ? char(std::toupper(static_cast<unsigned char>(pattern[0])))
                      : char('A' + dos_current_disk());
    return with_critical_retry(letter, false, [&] { return first(pattern, attributes); });
}

int dos_find_next() {
    Search* s = find_slot(get_u32(dta));
    if (!s) return DOSERR_NO_MORE_FILES;
    uint32_t pos = get_u32(dta + 4);
    return with_critical_retry(s->drive, false, [&] { return step(*s, pos); });
}

int find_first(const char* pattern, uint8_t attributes, uint8_t* entry) {
    uint8_t* saved = dos_get_dta();
    dos_set_dta(entry);
    int r = dos_find_first(pattern, attributes);
    dos_set_dta(saved);
    return r;
}

int find_next(uint8_t* entry) {
    uint8_t* saved = dos_get_dta();
    dos_set_dta(entry);
    int r = dos_find_next();
    dos_set_dta(saved);
    return r;
}

char* volume_label(char letter, char* out) {
    std::memset(out, 0, 13);
    char pattern[] = "X:\\*.*";
    pattern[0] = letter;
    uint8_t rec[FIND_RECORD_SIZE];
    if (find_first(pattern, DA_LABEL, rec) != 0) return out;
    FindEntry e;
    decode_find_record(rec, &e);
    int n = 0;
    for (int i = 0; e.name[i] && n < 11; ++i)
        if (!(i == 8 && e.name[i] == '.')) out[n++] = e.name[i];
    return out;
}
