// The texts of the journals' lines and of the volume statistics.
#include <algorithm>
#include <cstdio>

#include "platform/netware/file_ops.h"
#include "reports/journals.h"
#include "shell/dates.h"
#include "shell/numbers.h"

namespace {

// A percentage of the capacity: bytes / (capacity / 100), 0 when that unit
// is 0; at most 999, so that the column holds it.
int percent_of(std::uint64_t bytes, std::uint64_t unit)
{
    return unit == 0 ? 0 : static_cast<int>(std::min<std::uint64_t>(bytes / unit, 999));
}

// The date alone of a time value, empty for none.
const char* date_of(std::int32_t t, char* out)
{
    if (t == 0)
        out[0] = '\0';
    else
        std::snprintf(out, 9, "%.8s", time_text(t));
    return out;
}

}  // namespace

void summary_line_text(const FileSetRecord& set, char letter, char* out, std::size_t size)
{
    char files[8], bytes[12];
    // The count is kept in 16 bits by the engines: read as the count it is.
    format_number(static_cast<std::uint16_t>(set.files), files, 6);
    grouped_size(set.size, bytes, 11);
    std::snprintf(out, size, " %-7.12s   %6s    %c:    %-11.12s%6s %12s  %s", set.name, file_set_type_text(set.type),
                  letter, set.volume, files, bytes, time_text(set.written));
}

void detail_line_text(const char* path, const char* name, const CopyRecord& copy, char* out, std::size_t size)
{
    char shown[23], attributes[5] = "    ", bytes[12];
    shorten_text(path, shown, 22);
    if (copy.attributes & 1) attributes[2] = 'r';
    if (copy.attributes & 2) attributes[1] = 'h';
    if (copy.attributes & 4) attributes[1] = 's';
    grouped_size(copy.size, bytes, 11);
    std::snprintf(out, size, " %-26s %-12s  %4s%11s  %12s", shown, name, attributes, bytes, time_text(copy.modified));
}

const int volume_statistics_columns[volume_statistics_rows] = {6, 7, 12, 13};

void volume_statistics_text(const VolumeRecord& v, char rows[volume_statistics_rows][80])
{
    const std::uint64_t unit = v.capacity / 100;
    char saves[16], checkpoints[16], available[16], capacity[16], d1[9], d2[9], d3[9];
    grouped_size(v.permanent_saves, saves, 14);
    grouped_size(v.checkpoints, checkpoints, 14);
    grouped_size(v.available, available, 14);
    grouped_size(v.capacity, capacity, 14);
    std::snprintf(rows[0], 80, "Permanent Saves:   %3d%% %14s     Last retrieve:   %s", percent_of(v.permanent_saves, unit),
                  saves, date_of(v.last_retrieve, d1));
    std::snprintf(rows[1], 80, "Reusable Ckpts:   %3d%% %14s     Last update:     %s", percent_of(v.checkpoints, unit),
                  checkpoints, date_of(v.last_update, d2));
    std::snprintf(rows[2], 80, "Available:   %3d%% %14s     Last format:     %s", percent_of(v.available, unit),
                  available, date_of(v.last_format, d3));
    std::snprintf(rows[3], 80, "Capacity:   %3d%% %14s", unit == 0 ? 0 : 100, capacity);
}
