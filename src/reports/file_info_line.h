// The file information line: one line that describes a file, heading the
// file contents view and making up the tag list printout. On a NetWare server
// drive it names the owner and shows the last access and archive dates.
#pragma once

#include <cstddef>
#include <cstdint>

// What the NetWare shell knows of a file, read by one file scan.
struct NetFileFacts {
    std::uint32_t owner = 0;      // owner's object ID
    char owner_name[48] = {};     // "" when the bindery has no name for it
    char full_name[128] = {};     // the owner's "IDENTIFICATION", segment 1; "" when unread
    std::uint32_t size = 0;
    std::uint16_t accessed = 0;   // DOS date word, 0 = none
    std::uint32_t updated = 0;    // packed date/time, 0 = none
    std::uint32_t archived = 0;   // packed date/time, 0 = none
};

// Scans the file (a path from the root of the current drive, "\DIR\NAME")
// through the NetWare shell with hidden and system files included; fills
// facts and returns true on success. Only in NetWare mode; false elsewhere.
// The full name is read only when asked for.
bool scan_net_file(const char* path, NetFileFacts* facts, bool with_full_name);

// The first 8 characters (month-day-year) of a packed date, or "" for 0,
// into out (9 bytes).
char* short_date(std::uint32_t packed, char* out);

// A file's line into out (size bytes; 80 hold any), or nullptr when the file
// cannot be examined. The path is the directory, a backslash unless the
// directory is a single character, and the name. For a time above 202 (a
// version) the line shows that time in place of the size and modification.
//   NetWare: "  %-12s  %-10.10s%9s   %15s  %-8.8s  %-8.8s" name, owner, size,
//            last update, last access, last archive
//   DOS:     "  %-12s            %9s   %15s" name, size, modification
// Sizes that do not fit their 9 columns grouped are shown scaled.
const char* file_info_line(const char* directory, const char* name, char* out, std::size_t size, std::int32_t time);

// The last access date (DOS date word) that file_info_line read on a NetWare
// drive, for the file view to put back; 0 when none was read.
std::uint16_t file_info_access_date();
