// The texts of file rows: a file on disk, and a file that only the Archive
// History still holds.
#include <cstdio>
#include <cstring>

#include "browser/browser.h"
#include "browser/file_list_internal.h"
#include "platform/dos/dos_time.h"
#include "platform/dos/find.h"
#include "shell/dates.h"
#include "shell/names.h"
#include "shell/numbers.h"

namespace {

// Both row formatters build their text here and return a pointer to it, so a row lasts only until
// the next format call; disk_pass and history_row append it at once.
char row_buffer[file_row_size];
std::int64_t bytes_listed = 0;

void blank_row(char* row, int length)
{
    std::memset(row, ' ', static_cast<std::size_t>(length));
    row[length] = '\0';
}

}  // namespace

std::int64_t listed_bytes() { return bytes_listed; }
void reset_listed_bytes() { bytes_listed = 0; }

const char* format_disk_row(const std::uint8_t* record)
{
    FindEntry entry;
    decode_find_record(record, &entry);
    char* row = row_buffer;
    blank_row(row, disk_row_length);
    padded_name(entry.name, row + row_name_col);
    const std::int64_t size = static_cast<std::int64_t>(entry.size);
    // Added as soon as a row is formatted, before the caller knows whether the list takes it.
    // Archive rows add nothing.
    bytes_listed += size;
    char line[40];
    file_line_text(line, sizeof line, size, entry.packed());
    // The copy stops at the row's fixed length, so the terminator that blank_row put at
    // disk_row_length stays in place.
    std::memcpy(row + row_size_col, line, static_cast<std::size_t>(disk_row_length - row_size_col));
    // System wins over hidden, as both share one column. Read-only and archive have their own, so
    // a file with all four attributes shows "srm".
    if (entry.attributes & DA_SYSTEM)
        row[row_attr_col] = 's';
    else if (entry.attributes & DA_HIDDEN)
        row[row_attr_col] = 'h';
    if (entry.attributes & DA_READONLY) row[row_attr_col + 1] = 'r';
    if (entry.attributes & DA_ARCHIVE) row[row_attr_col + 2] = 'm';
    // Has to follow the copy of the size text, whose first seven characters it overwrites.
    if (is_phantom(entry.size, entry.packed())) std::memcpy(row + row_size_col, "Phantom", 7);
    return row;
}

const char* format_archive_row(const char* name, char kind, std::int64_t size, time_value shown)
{
    char* row = row_buffer;
    blank_row(row, archive_row_length);
    row[row_cursor_col] = '<';
    padded_name(name, row + row_name_col);
    char digits[8];
    scaled_size(size, digits, 7);
    std::snprintf(row + row_name_col + padded_name_size + 1, file_row_size - 15, " %c    %s %s>", kind, digits,
                  time_text(shown));
    return row;
}
