// Marking a file archived after its copy is recorded.
#include "mark_archived.h"

#include "platform/dos/dos_file.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/dos_time.h"

// Checks size and time against the copied version first, then records the archive date before it
// clears the attribute, so a date that cannot be recorded leaves the file still marked as
// modified.
bool mark_archived(const std::string& dos_path, std::uint64_t size, std::uint32_t packed, std::time_t when) {
    DosStat now;
    if (dos_stat(dos_path.c_str(), &now) != 0 || now.size != size || now.packed != packed) return false;
    std::string host;
    if (dos_host_path(dos_path.c_str(), &host) != 0) return false;
    if (host_set_archived(host.c_str(), packed_from_host_time(when)) != 0) return false;
    if ((now.attributes & DA_ARCHIVE) == 0) return true;
    // Drops the archive bit: archive plus hidden becomes hidden alone.
    const std::uint8_t kept = now.attributes & (DA_READONLY | DA_HIDDEN | DA_SYSTEM);
    return dos_set_attributes(dos_path.c_str(), kept) == 0;
}
