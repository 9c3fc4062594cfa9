/*
 * Lists the protected drives' free space: each drive record read is asked for its label and its
 * cluster counts, and free_space_line turns the answers into one row of the drive space window.
 */
#include "reports/free_space.h"

#include <cstdio>

#include "catalog/journal_records.h"
#include "platform/dos/disk.h"
#include "platform/dos/find.h"
#include "platform/wfc/wfc.h"
#include "shell/numbers.h"
#include "shell/screen_layout.h"

void free_space_line(char letter, const char* label, const DiskFree* free, char* out, std::size_t size)
{
    char bytes[10] = "", percent[8] = "";
    if (free) {
        scaled_size(static_cast<std::int64_t>(free->free_bytes()), bytes, 9);
        // Keeps the division from a zero divisor; 50 free of 200 clusters gives " 25.0".
        if (free->total_clusters > 0)
            std::snprintf(percent, sizeof percent, "%5.1f",
                          static_cast<double>(free->free_clusters) * 100.0 / static_cast<double>(free->total_clusters));
    }
    std::snprintf(out, size, "%c:%-12s%9s %5s", letter, label, bytes, percent);
}

void show_free_space()
{
    Window* w = drive_space_window();
    if (!w->shown) return;
    cl_wn(w);
    v_plst(0, 0, "  Volume     Free bytes    %", w);
    DriveRecord drives[free_space_drives];
    const int count = read_protected_drives(drives, free_space_drives);
    for (int i = 0; i < count; ++i) {
        const char letter = drives[i].letter;
        char label[16];
        volume_label(letter, label);
        DiskFree free;
        // DOS counts drives from 1, so C is asked for as 3; a letter outside A to Z is never asked
        // for.
        const bool known = letter >= 'A' && letter <= 'Z' && disk_free(letter - 'A' + 1, &free) == 0;
        char line[48];
        free_space_line(letter, label, known ? &free : nullptr, line, sizeof line);
        v_plst(1 + i, 0, line, w);
    }
}
