// The extended attribute that keeps what a host file cannot say by itself, and
// the DOS view of host files built on it.
//
// "user.ovx.dos" holds one line of text, fields separated by blanks:
//   attr=HSA          hidden, system, archive (letters present when set)
//   stamp=XXXXXXXX    packed date/time in hex, used instead of the host time
//   archived=XXXXXXXX last archive date/time in hex
//   mtime=S.N         host modification time (seconds.nanoseconds) when written
// For a file, archive and stamp hold only while the host modification time is
// the one recorded: a file changed since then shows archive set and its host
// time. Directories keep their stamp whatever happens inside them.
#include <sys/stat.h>
#include <sys/xattr.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include "host_file.h"
#include "platform/dos/dos_time.h"

namespace {

constexpr const char* xattr_name = "user.ovx.dos";
constexpr size_t xattr_max = 128;

struct Record {
    bool present = false;
    bool hidden = false, system = false, archive = false;
    bool has_stamp = false;
    uint32_t stamp = 0;
    bool has_archived = false;
    uint32_t archived = 0;
    bool has_mtime = false;
    int64_t mtime_sec = 0;
    long mtime_nsec = 0;
};

bool parse_hex(const char* s, uint32_t* out) {
    if (std::strlen(s) != 8) return false;
    uint32_t v = 0;
    for (const char* p = s; *p; ++p) {
        int d = (*p >= '0' && *p <= '9') ? *p - '0' : (*p >= 'A' && *p <= 'F') ? *p - 'A' + 10 : -1;
        if (d < 0) return false;
        v = v << 4 | uint32_t(d);
    }
    *out = v;
    return true;
}

bool parse_mtime(const char* s, Record* r) {
    long long sec = 0;
    long nsec = 0;
    int used = 0;
    if (std::sscanf(s, "%lld.%ld%n", &sec, &nsec, &used) != 2 || s[used] != 0 || nsec < 0 || nsec > 999999999)
        return false;
    r->has_mtime = true;
    r->mtime_sec = sec;
    r->mtime_nsec = nsec;
    return true;
}

// False for a value this layer did not write (it is then ignored).
bool decode(const char* text, Record* r) {
    char buf[xattr_max + 1];
    std::snprintf(buf, sizeof buf, "%s", text);
    char* save = nullptr;
    for (char* tok = strtok_r(buf, " ", &save); tok; tok = strtok_r(nullptr, " ", &save)) {
        if (std::strncmp(tok, "attr=", 5) == 0) {
            for (const char* p = tok + 5; *p; ++p) {
                if (*p == 'H') r->hidden = true;
                else if (*p == 'S') r->system = true;
                else if (*p == 'A') r->archive = true;
                else return false;
            }
        } else if (std::strncmp(tok, "stamp=", 6) == 0) {
            if (!parse_hex(tok + 6, &r->stamp)) return false;
            r->has_stamp = true;
        } else if (std::strncmp(tok, "archived=", 9) == 0) {
            if (!parse_hex(tok + 9, &r->archived)) return false;
            r->has_archived = true;
        } else if (std::strncmp(tok, "mtime=", 6) == 0) {
            if (!parse_mtime(tok + 6, r)) return false;
        } else {
            return false;
        }
    }
    r->present = r->has_mtime;  // this layer always writes it
    return r->present;
}

std::string encode(const Record& r) {
    char buf[xattr_max];
    int n = std::snprintf(buf, sizeof buf, "attr=%s%s%s", r.hidden ? "H" : "", r.system ? "S" : "",
                          r.archive ? "A" : "");
    if (r.has_stamp) n += std::snprintf(buf + n, sizeof buf - size_t(n), " stamp=%08" PRIX32, r.stamp);
    if (r.has_archived) n += std::snprintf(buf + n, sizeof buf - size_t(n), " archived=%08" PRIX32, r.archived);
    std::snprintf(buf + n, sizeof buf - size_t(n), " mtime=%" PRId64 ".%09ld", r.mtime_sec, r.mtime_nsec);
    return buf;
}

// 0 (record present or not), or a host errno other than "no such attribute".
int read_record(const HostFile& f, Record* r) {
    char buf[xattr_max + 1];
    ssize_t n = host_file_get_xattr(f, xattr_name, buf, xattr_max);
    if (n < 0) return (errno == ENODATA || errno == ENOTSUP || errno == ERANGE) ? 0 : errno;
    buf[n] = 0;
    Record parsed;
    if (decode(buf, &parsed)) *r = parsed;
    return 0;
}

int write_record(const HostFile& f, const Record& r) {
    std::string text = encode(r);
    return host_file_set_xattr(f, xattr_name, text.data(), text.size()) == 0 ? 0 : errno;
}

bool mtime_matches(const Record& r, const struct stat& st) {
    return !r.has_mtime || (r.mtime_sec == int64_t(st.st_mtim.tv_sec) && r.mtime_nsec == st.st_mtim.tv_nsec);
}

// What the record and the host say now, as a record that is current again:
// archive and stamp folded in, the modification time taken from st.
Record current_record(const Record& r, const struct stat& st) {
    Record now = r;
    bool dir = S_ISDIR(st.st_mode);
    if (!r.present) {
        now.archive = !dir;
    } else if (!dir && !mtime_matches(r, st)) {
        now.archive = true;
        now.has_stamp = false;
    }
    now.has_mtime = true;
    now.mtime_sec = st.st_mtim.tv_sec;
    now.mtime_nsec = st.st_mtim.tv_nsec;
    return now;
}

bool is_default(const Record& r, bool dir) {
    return !r.hidden && !r.system && r.archive == !dir && !r.has_stamp && !r.has_archived;
}

// Writes the record of a file whose mode is `mode`. Only a writer of the file
// may set its user attributes: on a read-only file (no owner write) an owner
// other than root is refused, so write permission is lent for the moment of
// the write and taken back.
int write_record_as_owner(const HostFile& f, const Record& r, mode_t mode) {
    int rc = write_record(f, r);
    if (rc != EACCES || (mode & S_IWUSR)) return rc;
    if (host_file_chmod(f, (mode | S_IWUSR) & 07777) != 0) return rc;
    rc = write_record(f, r);
    if (host_file_chmod(f, mode & 07777) != 0 && rc == 0) rc = errno;
    return rc;
}

// Stores the record unless it says nothing a missing one would not say.
int store(const HostFile& f, const Record& before, Record after, const struct stat& st) {
    const bool dir = S_ISDIR(st.st_mode);
    after.present = true;
    if (!before.present && is_default(after, dir)) return 0;
    int rc = write_record_as_owner(f, after, st.st_mode);
    if (rc == ENOTSUP && is_default(after, dir)) return 0;
    return rc;
}

// The DOS view of a host file from its record and its status.
void describe(const Record& r, const struct stat& st, HostDosInfo* out) {
    Record now = current_record(r, st);
    bool dir = S_ISDIR(st.st_mode);
    out->attributes = uint8_t((dir ? DA_DIRECTORY : 0) | ((st.st_mode & S_IWUSR) ? 0 : DA_READONLY) |
                              (now.hidden ? DA_HIDDEN : 0) | (now.system ? DA_SYSTEM : 0) |
                              (now.archive ? DA_ARCHIVE : 0));
    out->packed = now.has_stamp ? now.stamp : packed_from_host_time(st.st_mtim.tv_sec);
    out->size = dir ? 0 : uint64_t(st.st_size);
    out->has_archived = now.has_archived;
    out->archived = now.archived;
}

}  // namespace

int host_file_info(const HostFile& f, HostDosInfo* out) {
    struct stat st;
    if (host_file_stat(f, &st) != 0) return errno;
    return host_file_info_with(f, st, out);
}

int host_file_info_with(const HostFile& f, const struct stat& st, HostDosInfo* out) {
    Record r;
    if (int rc = read_record(f, &r)) return rc;
    describe(r, st, out);
    return 0;
}

void host_file_info_plain(const struct stat& st, HostDosInfo* out) { describe(Record{}, st, out); }

bool host_dir_without_records(int dir_fd) {
    char buf[xattr_max];
    return fgetxattr(dir_fd, xattr_name, buf, sizeof buf) < 0 && errno == ENOTSUP;
}

int host_file_set_attributes(const HostFile& f, uint8_t attributes) {
    struct stat st;
    if (host_file_stat(f, &st) != 0) return errno;
    mode_t mode = (attributes & DA_READONLY) ? st.st_mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH) : st.st_mode | S_IWUSR;
    if ((mode & 07777) != (st.st_mode & 07777) && host_file_chmod(f, mode & 07777) != 0) return errno;
    Record r;
    if (int rc = read_record(f, &r)) return rc;
    Record now = current_record(r, st);
    now.hidden = attributes & DA_HIDDEN;
    now.system = attributes & DA_SYSTEM;
    now.archive = attributes & DA_ARCHIVE;
    st.st_mode = mode;
    return store(f, r, now, st);
}

int host_file_set_packed(const HostFile& f, uint32_t packed) {
    struct stat st;
    if (host_file_stat(f, &st) != 0) return errno;
    Record r;
    if (int rc = read_record(f, &r)) return rc;
    Record now = current_record(r, st);
    std::time_t t = host_time_from_packed(packed);
    if (host_file_set_mtime(f, t) != 0 || host_file_stat(f, &st) != 0) return errno;
    bool dir = S_ISDIR(st.st_mode);
    now.has_stamp = dir || packed_from_host_time(t) != packed;
    now.stamp = packed;
    now.mtime_sec = st.st_mtim.tv_sec;
    now.mtime_nsec = st.st_mtim.tv_nsec;
    int rc = store(f, r, now, st);
    // Without extended attributes a directory still has its host time.
    return rc == ENOTSUP && dir && packed_from_host_time(t) == packed ? 0 : rc;
}

int host_file_set_archived(const HostFile& f, uint32_t packed) {
    struct stat st;
    if (host_file_stat(f, &st) != 0) return errno;
    Record r;
    if (int rc = read_record(f, &r)) return rc;
    Record now = current_record(r, st);
    now.has_archived = true;
    now.archived = packed;
    return store(f, r, now, st);
}
