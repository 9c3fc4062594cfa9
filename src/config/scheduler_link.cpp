// Handing the schedule to the resident scheduler through its link block.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "catalog/catalog.h"
#include "catalog/catalog_files.h"
#include "config/config.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/dos_env.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/link_block.h"
#include "platform/le.h"

namespace {

constexpr char config_file_name[] = "ASDB.RVK";
constexpr int config_words_at = 16;    // automatic start .. the byte at 26
constexpr int config_words_size = 11;
constexpr int config_command_at = 27;
// Both records keep these bytes at the same offsets, which lets scheduler_update copy them with
// one offset for source and target. The 11 bytes from 16 end at 26, just before the command at 27.
static_assert(config_words_at == schedule_off_start && config_command_at == schedule_off_command);

// Tests by opening, so a file that exists but cannot be opened for reading counts as not there.
bool readable(const std::string& path) {
    const int fd = dos_open(path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    dos_close(fd);
    return true;
}

// The configuration file: the Workstation Catalog of the catalog directory
// the program runs on; else "\OVX\ASDB.RVK" of the current drive; else the
// first PATH entry that holds a readable one.
std::string configuration_file() {
    std::string own = std::string(catalog_dir()) + "\\" + config_file_name;
    // With an empty catalog directory the name would point at the root of the current drive, so it
    // is not tried.
    if (catalog_dir()[0] != '\0' && readable(own)) return own;
    std::string path = std::string(1, static_cast<char>('A' + dos_current_disk())) + ":\\OVX\\" + config_file_name;
    if (readable(path)) return path;
    const std::string list = dos_path_variable();
    // Runs while at is not past the end, so the last entry needs no semicolon after it. For
    // "C:;D:\X" (7 characters) the entries start at 0 and 3, then at becomes 8 and the loop ends.
    // Empty entries are skipped.
    for (std::size_t at = 0; at <= list.size();) {
        std::size_t end = list.find(';', at);
        if (end == std::string::npos) end = list.size();
        std::string part = list.substr(at, end - at);
        at = end + 1;
        if (part.empty()) continue;
        // A bare "C:" gets no backslash, so "C:ASDB.RVK" is sought in that drive's current
        // directory and not in its root.
        const bool drive_only = part.size() == 2 && part[1] == ':';
        std::string candidate = part + (drive_only ? "" : "\\") + config_file_name;
        if (readable(candidate)) return candidate;
    }
    return path;   // read, it fails as it must
}

// The buffer must hold config_record_size bytes. A short read is a failure too, and the buffer
// must then not be used.
bool read_configuration_file(std::uint8_t* bytes) {
    const std::string path = configuration_file();
    const int fd = dos_open(path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    const ssize_t n = pread(fd, bytes, config_record_size, config_record_position);
    dos_close(fd);
    return n == config_record_size;
}

}  // namespace

// Returns 0 when claimed, 8 without a link block and 9 when the block is already busy. Only a
// result of 0 calls for scheduler_release.
int scheduler_claim() {
    std::uint8_t* block = find_link_block();
    if (block == nullptr) return 8;
    return claim_link_busy(block) ? 0 : 9;
}

// Clears the busy word without asking who set it, so it belongs after a successful claim.
int scheduler_release() {
    std::uint8_t* block = find_link_block();
    if (block == nullptr) return 8;
    if (link_word(block, link_off_busy) != 0) set_link_word(block, link_off_busy, 0);
    return 0;
}

// Does not claim the block itself; the caller does that first. Returns 0 when done, 1 when the
// configuration cannot be read and 8 without a usable block.
int scheduler_update() {
    std::uint8_t* block = find_link_block();
    if (block == nullptr) return 8;
    std::uint8_t* schedule = link_record(block, link_off_schedule, schedule_record_size);
    std::uint8_t* timing = link_record(block, link_off_timing, timing_record_size);
    if (schedule == nullptr || timing == nullptr) return 8;   // a block pointing nowhere
    // Marks the records as changing before the first byte is written. Every return below this
    // point must clear the mark again.
    set_link_word(block, link_off_updating, 1);
    std::uint8_t config[config_record_size];
    if (!read_configuration_file(config)) {
        set_link_word(block, link_off_updating, 0);
        return 1;
    }
    std::memcpy(schedule + config_words_at, config + config_words_at, config_words_size);
    // The command ends in a carriage return and a terminator within its
    // field, also when the configuration holds 39 characters or more.
    int n = 0;
    // The two bytes after the last character are written as well, so the field needs room for
    // schedule_command_max + 2.
    while (n < schedule_command_max && config[config_command_at + n] != 0) {
        schedule[schedule_off_command + n] = config[config_command_at + n];
        ++n;
    }
    schedule[schedule_off_command + n] = 13;
    schedule[schedule_off_command + n + 1] = 0;

    // Taken from the schedule just copied, so the timing record agrees with it. A start of 480 and
    // an interval of 60 give 480 as first and 540 as next; an interval of 0 sets the single mark.
    const std::int16_t start = get_i16(schedule + schedule_off_start);
    const std::int16_t interval = get_i16(schedule + schedule_off_interval);
    put_i16(timing + timing_off_start, start);
    put_i16(timing + timing_off_end, get_i16(schedule + schedule_off_end));
    put_i16(timing + timing_off_first, start);
    put_i16(timing + timing_off_next, static_cast<std::int16_t>(start + interval));
    put_i16(timing + timing_off_interval, interval);
    put_u16(timing + timing_off_single, interval == 0 ? 1 : 0);
    set_link_word(block, link_off_updating, 0);
    return 0;
}

// An unchanged configuration never touches the link block. The catalogs are closed while
// scheduler_update reads the configuration file by itself.
void hand_over_configuration() {
    if (config_changed() != 0 && scheduler_claim() == 0) {
        close_catalogs();
        scheduler_update();
        scheduler_release();
        open_catalogs();
    }
    // Done in every case, whether or not the schedule was handed over.
    reopen_catalog_file(file_workstation);
    reopen_catalog_file(file_workstation_index);
}
