/*
 * Formats one line about a file, trying the NetWare scan first and falling back to the plain DOS
 * facts when that scan gives nothing. A time passed in for a version replaces the size and
 * modification columns in either layout. The access date of the latest line is kept in a static
 * that file_info_access_date hands out, so a caller must fetch it before asking for another line.
 */
#include "reports/file_info_line.h"

#include <cstdio>
#include <cstring>

#include "platform/netware/file_ops.h"
#include "platform/netware/net_state.h"
#include "platform/netware/nw_requests.h"
#include "shell/dates.h"
#include "shell/numbers.h"

namespace {

std::uint16_t last_access = 0;

constexpr int size_width = 9;

// The size in its 9 columns: grouped when it fits, else scaled.
char* size_text(std::uint64_t size, char* out)
{
    return grouped_size(static_cast<std::int64_t>(size), out, size_width);
}

}  // namespace

// Outside NetWare mode facts is left untouched; after a failed scan it may hold only defaults, so
// use it only on true.
bool scan_net_file(const char* path, NetFileFacts* facts, bool with_full_name)
{
    if (!netware_mode()) return false;
    *facts = NetFileFacts{};
    std::uint16_t sequence = 0xFFFF;
    char name[NW_FILE_NAME_SIZE];
    std::uint8_t attributes = 0, extended = 0;
    std::uint16_t created = 0;
    if (nw_scan_file_info(root_handle(), path, NW_SEARCH_ALL, &sequence, name, &attributes, &extended, &facts->size,
                          &created, &facts->accessed, &facts->updated, &facts->archived, &facts->owner) != 0)
        return false;
    std::uint16_t type = 0;
    // An owner without a name is no failure, since the size and dates are already good. The full
    // name is skipped then, because the property is looked up by that name.
    if (nw_object_name(facts->owner, facts->owner_name, sizeof facts->owner_name, &type) != 0) {
        facts->owner_name[0] = '\0';
        return true;
    }
    if (with_full_name) {
        std::uint8_t value[NW_PROPERTY_VALUE_SIZE] = {};
        std::uint8_t more = 0, flags = 0;
        if (nw_read_property(facts->owner_name, type, "IDENTIFICATION", 1, value, &more, &flags) == 0) {
            std::size_t n = 0;
            // The value may fill its segment without a closing zero, so the loop is bounded by
            // both arrays and leaves room for the terminator: at most 127 characters.
            while (n < sizeof value && n + 1 < sizeof facts->full_name && value[n] != 0) {
                facts->full_name[n] = static_cast<char>(value[n]);
                ++n;
            }
            facts->full_name[n] = '\0';
        }
    }
    return true;
}

char* short_date(std::uint32_t packed, char* out)
{
    if (packed == 0)
        out[0] = '\0';
    else
        std::snprintf(out, 9, "%.8s", date_text(packed));
    return out;
}

const char* file_info_line(const char* directory, const char* name, char* out, std::size_t size, std::int32_t time)
{
    out[0] = '\0';
    // Cleared first, so that a file without a NetWare scan does not report the date of the one
    // before.
    last_access = 0;
    char path[160];
    // The root "\" gives "\A.TXT", while "\DOCS" gives "\DOCS\A.TXT".
    std::snprintf(path, sizeof path, "%s%s%s", directory, std::strlen(directory) == 1 ? "" : "\\", name);
    char digits[size_width + 1];
    NetFileFacts net;
    if (scan_net_file(path, &net, false)) {
        last_access = net.accessed;
        char accessed[9], archived[9], updated[date_text_length + 1] = "";
        // The access date is a bare date word, and a packed date has the date in its upper half:
        // 0x5A21 becomes 0x5A210000, with a time of zero.
        short_date(static_cast<std::uint32_t>(net.accessed) << 16, accessed);
        short_date(net.archived, archived);
        if (net.updated != 0) std::snprintf(updated, sizeof updated, "%s", date_text(net.updated));
        // For a version, 12 blanks stand in for the 9 size columns and the 3 spaces after them, so
        // the later columns keep their places.
        if (is_no_time(time))
            std::snprintf(out, size, "  %-12s  %-10.10s%9s   %15s  %-8.8s  %-8.8s", name, net.owner_name,
                          size_text(net.size, digits), updated, accessed, archived);
        else
            std::snprintf(out, size, "  %-12s  %-10.10s            %15s  %-8.8s  %-8.8s", name, net.owner_name,
                          time_text(time), accessed, archived);
        return out;
    }
    FileInfo info;
    if (file_info(path, &info) != 0) return nullptr;
    if (is_no_time(time))
        std::snprintf(out, size, "  %-12s            %9s   %15s", name, size_text(info.size, digits),
                      time_text(info.modify_time));
    else
        std::snprintf(out, size, "  %-12s                        %15s", name, time_text(time));
    return out;
}

std::uint16_t file_info_access_date() { return last_access; }
