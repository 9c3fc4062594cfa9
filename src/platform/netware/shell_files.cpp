// The emulated shell's file information (E3h/0Fh scan, E3h/10h set) from the
// host files: attributes, size, the last update date and time and the last
// archive date and time as the drive layer keeps them, the owner's uid, the
// last access date from the access time, and the creation date from the birth
// time (else the change time). Layouts: nw_layouts.h.
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <vector>

#include "platform/dos/critical.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/dos_time.h"
#include "platform/dos/find.h"
#include "platform/netware/nw_layouts.h"
#include "platform/netware/shell.h"
#include "platform/netware/shell_handlers.h"
#include "platform/netware/shell_state.h"

namespace {

constexpr uint16_t scan_start = 0xFFFF;

// The matches of the last scan, so that a scan continued with the sequence
// number it was given does not search the directory again.
struct Listing {
    std::string key;  // directory, pattern and search attributes
    std::vector<std::string> names;
};
Listing listing;

uint16_t date_word(std::time_t t) { return uint16_t(packed_from_host_time(t) >> 16); }

struct ScannedFile {
    HostDosInfo info;
    struct statx sx;
};

// The host file behind a DOS path: true when it is there.
bool read_file(const std::string& dos_path, ScannedFile* out) {
    DosPath p;
    int saved = dos_error();
    int r = dos_resolve(dos_path.c_str(), &p);
    set_dos_error(saved);
    if (r != 0 || !p.exists || p.is_dir) return false;
    if (host_dos_info(p.host.c_str(), &out->info) != 0) return false;
    unsigned mask = STATX_UID | STATX_ATIME | STATX_CTIME | STATX_BTIME;
    return statx(AT_FDCWD, p.host.c_str(), AT_STATX_SYNC_AS_STAT, mask, &out->sx) == 0;
}

std::string in_dir(const std::string& dir, const std::string& name) {
    return dir + (dir.back() == '\\' ? "" : "\\") + name;
}

// The file names of directory dir ("F:\USERS") that match pattern and the
// search attributes, in the drive's order. A pattern without wildcards is
// looked up directly, so that scanning one file costs no directory listing.
std::vector<std::string> matching_files(const std::string& dir, const std::string& pattern, uint8_t attributes) {
    std::vector<std::string> names;
    std::string name;
    if (pattern.find_first_of("*?") == std::string::npos) {
        ScannedFile f;
        if (dos_name_form(pattern.c_str(), &name) && read_file(in_dir(dir, name), &f) &&
            !(f.info.attributes & (DA_HIDDEN | DA_SYSTEM) & ~attributes))
            names.push_back(name);
        return names;
    }
    std::string search = in_dir(dir, pattern);
    uint8_t entry[FIND_RECORD_SIZE];
    int saved_error = dos_error();
    int saved_flag = critical_error_flag();
    uint8_t wanted = attributes & (DA_HIDDEN | DA_SYSTEM);
    for (int r = find_first(search.c_str(), wanted, entry); r == 0; r = find_next(entry)) {
        FindEntry e;
        decode_find_record(entry, &e);
        if (!(e.attributes & (DA_DIRECTORY | DA_LABEL))) names.push_back(e.name);
    }
    set_dos_error(saved_error);
    set_critical_error_flag(saved_flag);
    return names;
}

void write_scan_reply(FieldWriter& reply, uint16_t sequence, const std::string& name, const ScannedFile& f) {
    const struct statx& sx = f.sx;
    std::time_t created = (sx.stx_mask & STATX_BTIME) ? std::time_t(sx.stx_btime.tv_sec) : sx.stx_ctime.tv_sec;
    reply.word(sequence);
    reply.padded(name, NW_SCAN_NAME_FIELD);
    reply.byte(f.info.attributes & uint8_t(~(DA_DIRECTORY | DA_LABEL)));
    reply.byte(0);  // extended attributes
    reply.dword(f.info.size > UINT32_MAX ? UINT32_MAX : uint32_t(f.info.size));
    reply.word(date_word(created));
    reply.word(date_word(sx.stx_atime.tv_sec));
    reply.dword(f.info.packed);
    reply.dword(sx.stx_uid);
    reply.dword(f.info.has_archived ? f.info.archived : 0);
    reply.zeros(NW_RESERVED_FIELD);
}

}  // namespace

int shell_scan_file_info(FieldReader& request, FieldWriter& reply) {
    uint16_t sequence = request.word();
    uint8_t handle = request.byte();
    uint8_t attributes = request.byte();
    std::string path = request.counted();
    if (!request.ok()) return NW_FAILURE;
    size_t cut = path.find_last_of("/\\:");
    std::string where = cut == std::string::npos ? "" : path.substr(0, cut + 1);
    std::string pattern = cut == std::string::npos ? path : path.substr(cut + 1);
    if (pattern.empty()) return NW_FAILURE;
    DosPath dir;
    if (int rc = shell_resolve(handle, where, &dir)) return rc;
    if (!dir.exists || !dir.is_dir) return NW_INVALID_PATH;
    std::string dir_path = std::string(1, dir.drive) + ":" + dir.dos;
    std::string key = dir_path + '\n' + shell_upper(pattern) + '\n' + char('0' + (attributes & 6));
    if (sequence == scan_start || listing.key != key)
        listing = Listing{key, matching_files(dir_path, pattern, attributes)};
    size_t start = sequence == scan_start ? 0 : size_t(sequence) + 1;
    for (size_t i = start; i < listing.names.size() && i < scan_start; ++i) {
        ScannedFile f;
        const std::string& name = listing.names[i];
        if (!read_file(in_dir(dir_path, name), &f)) continue;
        write_scan_reply(reply, uint16_t(i), name, f);
        return NW_SUCCESS;
    }
    return NW_FAILURE;  // no more matching files
}

int shell_set_file_info(FieldReader& request, FieldWriter&) {
    request.byte();  // attributes, extended attributes, reserved, creation date
    request.byte();
    request.dword();
    request.word();
    uint16_t accessed = request.word();
    request.dword();  // last update, owner, last archive, reserved
    request.dword();
    request.dword();
    request.text(NW_RESERVED_FIELD);
    uint8_t handle = request.byte();
    uint8_t attributes = request.byte();
    std::string path = request.counted();
    if (!request.ok()) return NW_FAILURE;
    DosPath p;
    if (int rc = shell_resolve(handle, path, &p)) return rc;
    HostDosInfo info;
    if (!p.exists || p.is_dir || host_dos_info(p.host.c_str(), &info) != 0) return NW_FAILURE;
    if (info.attributes & (DA_HIDDEN | DA_SYSTEM) & ~attributes) return NW_FAILURE;
    struct stat st;
    if (stat(p.host.c_str(), &st) != 0) return NW_FAILURE;
    if (accessed == 0 || date_word(st.st_atime) == accessed) return NW_SUCCESS;
    struct timespec times[2];
    times[0].tv_sec = host_time_from_packed(uint32_t(accessed) << 16);
    times[0].tv_nsec = 0;
    times[1].tv_sec = 0;
    times[1].tv_nsec = UTIME_OMIT;
    if (utimensat(AT_FDCWD, p.host.c_str(), times, 0) == 0) return NW_SUCCESS;
    return errno == EPERM || errno == EACCES ? NW_NO_MODIFY_PRIVILEGES : NW_FAILURE;
}
