// The tape library directory, the mounted volume and the room on it.
#include "engines/common/tape_library.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engines/common/volume.h"
#include "engines/common/volume_error.h"

namespace fs = std::filesystem;

namespace {

constexpr int archive_part_size = 8;
constexpr const char* name_characters = "-_.$#&!";

bool name_character(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || std::strchr(name_characters, c) != nullptr;
}

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// Writes text to path through a temporary file renamed over it, so a reader
// never sees half of it.
int write_whole(const std::string& path, const std::string& text) {
    const std::string temporary = path + ".new";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return errno;
    ssize_t w = ::write(fd, text.data(), text.size());
    int err = w == static_cast<ssize_t>(text.size()) ? 0 : (w < 0 ? errno : ENOSPC);
    if (err == 0 && ::fsync(fd) != 0) err = errno;
    ::close(fd);
    if (err == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) err = errno;
    if (err) ::unlink(temporary.c_str());
    return err;
}

// "4G", "700M", "64K", "123456": 0 for anything else.
std::uint64_t size_of(const std::string& text) {
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0]))) return 0;
    char* end = nullptr;
    unsigned long long n = std::strtoull(text.c_str(), &end, 10);
    std::string unit = end;
    std::uint64_t scale = 1;
    if (unit == "K" || unit == "k") scale = 1ULL << 10;
    else if (unit == "M" || unit == "m") scale = 1ULL << 20;
    else if (unit == "G" || unit == "g") scale = 1ULL << 30;
    else if (unit == "T" || unit == "t") scale = 1ULL << 40;
    else if (!unit.empty()) return 0;
    return n * scale;
}

}  // namespace

bool tape_device(std::string* path) {
    std::string device = env("OVX_TAPE");
    if (device.empty()) return false;
    if (path) *path = device;
    return true;
}

int tape_library_dir(std::string* dir) {
    if (tape_device(dir)) return 0;
    std::string d = env("OVX_TAPES");
    if (d.empty()) {
        std::string data = env("XDG_DATA_HOME");
        if (data.empty()) {
            std::string home = env("HOME");
            if (home.empty()) return volume_fail(volume_no_library, "no tape library: set OVX_TAPES (HOME is not set)");
            data = home + "/.local/share";
        }
        d = data + "/ovx/tapes";
    }
    std::error_code ec;
    fs::create_directories(d, ec);
    if (ec || !fs::is_directory(d, ec))
        return volume_fail(volume_no_library, "the tape library " + d + " cannot be used: " +
                                                  (ec ? ec.message() : std::string("it is not a directory")));
    *dir = d;
    return 0;
}

std::string volume_name(const char* archive_id, int number) {
    std::string part;
    for (const char* p = archive_id ? archive_id : ""; *p && static_cast<int>(part.size()) < archive_part_size; ++p) {
        char c = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
        if (name_character(c)) part += c;
    }
    if (part.empty()) part = "VOL";
    char digits[16];
    std::snprintf(digits, sizeof digits, "%03d", number);
    std::string name = part + "-" + digits;
    // A number of four digits or more takes room from the archive ID.
    if (static_cast<int>(name.size()) > volume_name_size)
        name = part.substr(0, std::max<int>(1, volume_name_size - 1 - static_cast<int>(std::strlen(digits)))) + "-" + digits;
    return name;
}

bool valid_volume_name(const std::string& name) {
    if (name.empty() || static_cast<int>(name.size()) > volume_name_size) return false;
    if (name == "." || name == "..") return false;
    return std::all_of(name.begin(), name.end(), name_character);
}

int library_volume(const std::string& name, VolumeLocation* out) {
    if (!valid_volume_name(name)) return volume_fail(volume_usage, "\"" + name + "\" is no volume name");
    std::string dir;
    if (int r = tape_library_dir(&dir)) return r;
    out->name = name;
    out->device = tape_device(nullptr);
    out->path = out->device ? dir : dir + "/" + name + volume_file_suffix;
    return 0;
}

int library_volumes(std::string* joined) {
    joined->clear();
    if (tape_device(nullptr)) return 0;
    std::string dir;
    if (int r = tape_library_dir(&dir)) return r;
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const std::string file = entry.path().filename().string();
        const std::string suffix = volume_file_suffix;
        if (file.size() <= suffix.size() || file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0) continue;
        const std::string name = file.substr(0, file.size() - suffix.size());
        if (valid_volume_name(name) && entry.is_regular_file(ec)) names.push_back(name);
    }
    if (ec) return volume_fail(volume_no_library, "cannot read the tape library " + dir + ": " + ec.message());
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) *joined += (joined->empty() ? "" : "\n") + n;
    return 0;
}

int mount_volume(const std::string& name) {
    if (!valid_volume_name(name)) return volume_fail(volume_usage, "\"" + name + "\" is no volume name");
    if (tape_device(nullptr)) return 0;
    std::string dir;
    if (int r = tape_library_dir(&dir)) return r;
    if (int err = write_whole(dir + "/" + mounted_file_name, name + "\n"))
        return volume_fail_errno(err, volume_io, "cannot write " + dir + "/" + mounted_file_name);
    return 0;
}

namespace {

// The suffix of volume one while its label is written.
constexpr const char* first_volume_suffix = ".new";

// A rename in the directory made durable; a directory that cannot be synced
// costs only the durability of the name.
void sync_directory(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    if (::fsync(fd) != 0) {
        // Nothing more to do: the rename itself is done.
    }
    ::close(fd);
}

// Whether the library's only volume, named as volume one of the archive, is
// labelled so (or blank, and formatted now): *out is then its location.
bool own_first_volume(const char* archive_id, const std::string& name, VolumeLocation* out) {
    VolumeLocation v;
    if (library_volume(name, &v) != 0) return false;
    VolumeReader reader;
    int r = reader.open(v);
    if (r == 0 && (reader.label().name != name || reader.label().archive_id != archive_id)) return false;
    reader.close();
    if (r == volume_blank) {
        VolumeLabel label;
        label.name = name;
        label.archive_id = archive_id;
        r = format_volume(v, label);
    }
    if (r != 0) return false;
    *out = v;
    return true;
}

int mounted_device(const std::string& device, const char* archive_id, VolumeLocation* out) {
    out->device = true;
    out->path = device;
    out->name.clear();
    VolumeReader reader;
    int r = reader.open(*out);
    if (r == 0) {
        out->name = reader.label().name;
        return 0;
    }
    if (r != volume_blank || !archive_id) return r;
    reader.close();
    VolumeLabel label;
    label.name = volume_name(archive_id, 1);
    label.archive_id = archive_id;
    if (int f = format_volume(*out, label)) return f;
    out->name = label.name;
    return 0;
}

}  // namespace

int mounted_volume(const char* archive_id, VolumeLocation* out) {
    std::string dir;
    if (int r = tape_library_dir(&dir)) return r;
    if (tape_device(nullptr)) return mounted_device(dir, archive_id, out);

    const std::string mounted = dir + "/" + mounted_file_name;
    std::ifstream in(mounted);
    std::string name;
    if (in) {
        std::getline(in, name);
        while (!name.empty() && (name.back() == '\r' || name.back() == ' ')) name.pop_back();
        if (!valid_volume_name(name))
            return volume_fail(volume_missing, mounted + " names no volume (\"" + name + "\"); write a volume's name into it");
        if (int r = library_volume(name, out)) return r;
        struct stat st;
        if (::stat(out->path.c_str(), &st) != 0)
            return volume_fail(volume_missing, "the mounted volume " + name + " is not in the tape library (" + out->path + ")");
        return 0;
    }
    std::string volumes;
    if (int r = library_volumes(&volumes)) return r;
    // A first use killed after volume one was put in place and before it
    // was mounted leaves exactly that volume: it is mounted now.
    if (archive_id && volumes == volume_name(archive_id, 1) && own_first_volume(archive_id, volumes, out))
        return mount_volume(volumes);
    if (!volumes.empty()) {
        for (char& c : volumes)
            if (c == '\n') c = ' ';
        return volume_fail(volume_missing, "no volume is mounted in the tape library " + dir + " (it holds " + volumes +
                                               "); write the name of one into " + mounted);
    }
    if (!archive_id) return volume_fail(volume_missing, "the tape library " + dir + " holds no volume");

    // The first use of an empty library: volume one, labelled under a name
    // the library does not list and put in place whole, then mounted. A kill
    // on the way leaves an empty library (and a scrap the next first use
    // writes over) or volume one unmounted, which the next run mounts.
    VolumeLabel label;
    label.name = volume_name(archive_id, 1);
    label.archive_id = archive_id;
    if (int r = library_volume(label.name, out)) return r;
    VolumeLocation scratch = *out;
    scratch.path = out->path + first_volume_suffix;
    if (int r = format_volume(scratch, label)) return r;
    if (::rename(scratch.path.c_str(), out->path.c_str()) != 0) {
        const int err = errno;
        ::unlink(scratch.path.c_str());
        return volume_fail_errno(err, volume_io, "cannot put volume " + label.name + " in place (" + out->path + ")");
    }
    sync_directory(dir);
    return mount_volume(label.name);
}

int volume_space(const VolumeLocation& where, VolumeSpace* out) {
    *out = VolumeSpace();
    std::uint64_t nominal = size_of(env("OVX_TAPE_CAPACITY"));
    if (where.device) {
        out->capacity = nominal;
        out->available = nominal;
        return 0;
    }
    struct stat st;
    if (::stat(where.path.c_str(), &st) == 0) out->used = static_cast<std::uint64_t>(st.st_size);
    std::uint64_t free_bytes = 0;
    struct statvfs vfs;
    const std::string dir = fs::path(where.path).parent_path().string();
    if (::statvfs(dir.c_str(), &vfs) != 0) return volume_fail_errno(errno, volume_io, "cannot ask the free space of " + dir);
    free_bytes = static_cast<std::uint64_t>(vfs.f_bavail) * static_cast<std::uint64_t>(vfs.f_frsize);
    out->capacity = nominal ? nominal : out->used + free_bytes;
    std::uint64_t room = out->capacity > out->used ? out->capacity - out->used : 0;
    out->available = std::min(room, free_bytes);
    return 0;
}

std::uint32_t clamp_to_record(std::uint64_t bytes) {
    return bytes > 0xFFFFFFFFULL ? 0xFFFFFFFFU : static_cast<std::uint32_t>(bytes);
}
