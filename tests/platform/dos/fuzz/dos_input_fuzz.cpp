// Arbitrary bytes as the outside inputs of the DOS layer: the extended
// attribute of a host file, DOS paths and search patterns as a user types
// them, drive lists as OVX_DRIVES gives them, and the resident memory that
// another program publishes (the scheduler's link block and its records).
#include <sys/xattr.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/dos/dos_path.h"
#include "platform/dos/dos_time.h"
#include "platform/dos/drives.h"
#include "platform/dos/find.h"
#include "platform/dos/link_block.h"

namespace {

// A small drive, made once: C:\SUB\FILE.TXT and C:\NOTE.TXT.
const std::string& drive_root() {
    static std::string root = [] {
        std::string base = (std::filesystem::temp_directory_path() / "ovx-fuzz-XXXXXX").string();
        if (!mkdtemp(base.data())) std::abort();
        std::filesystem::create_directories(base + "/SUB");
        std::ofstream(base + "/SUB/FILE.TXT") << "x";
        std::ofstream(base + "/note.txt") << "y";
        return base;
    }();
    static const bool cleanup = [] {
        std::atexit([] { std::filesystem::remove_all(drive_root()); });
        return true;
    }();
    (void)cleanup;
    return root;
}

void use_drive() {
    std::string entry = "C=" + drive_root() + ",label=FUZZ";
    if (dos_set_drives(entry.c_str(), nullptr) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    use_drive();
    switch (data[0] % 4) {
    case 0: {
        std::string file = drive_root() + "/note.txt";
        setxattr(file.c_str(), "user.ovx.dos", text.data(), text.size(), 0);
        HostDosInfo info;
        host_dos_info(file.c_str(), &info);
        host_set_attributes(file.c_str(), info.attributes);
        removexattr(file.c_str(), "user.ovx.dos");
        break;
    }
    case 1: {
        std::string path = text.c_str();  // a typed text ends at its first zero
        DosPath p;
        dos_resolve(path.c_str(), &p);
        uint8_t rec[FIND_RECORD_SIZE];
        for (int r = find_first(path.c_str(), 0x1E, rec), n = 0; r == 0 && n < 8; r = find_next(rec), ++n) {
            FindEntry e;
            decode_find_record(rec, &e);
        }
        break;
    }
    case 2: {
        const std::string link = drive_root() + "/link";
        setenv("OVX_SCHEDULER_LINK", link.c_str(), 1);
        std::ofstream(link, std::ios::binary | std::ios::trunc) << text;
        if (std::uint8_t* block = find_link_block()) {
            ScheduleRecord schedule;
            TimingRecord timing;
            if (std::uint8_t* r = link_record(block, link_off_schedule, schedule_record_size))
                decode_schedule_record(r, &schedule);
            if (std::uint8_t* r = link_record(block, link_off_timing, timing_record_size))
                decode_timing_record(r, &timing);
        }
        release_resident_memory();
        break;
    }
    default:
        dos_set_drives(std::string(text.c_str()).c_str(), nullptr);
        break;
    }
    return 0;
}
