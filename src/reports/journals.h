// The journals: the Archive Summary Journal (every file set on every volume,
// highest file set number first), the Detail Journal (the files of one file
// set) and the Tape Journal (one volume's statistics and file sets), views
// of the report viewer (reports.h).
//
// Each file set belongs to one drive's Archive History, so the fetches switch
// the open Archive History drive by drive (use_drive_record); the viewer
// takes it back to the drive it started from when it ends.
#pragma once

#include <cstddef>
#include <cstdint>

#include "catalog/history_records.h"
#include "catalog/volume_records.h"

// ---- The views: false when a view is refused (the previous one stays) ----
void show_summary_journal();
bool show_detail_journal();
bool show_tape_journal();
// Frees the summary list and the detail table.
void free_journals();
// Forgets the selected file set (the viewer starts without one).
void forget_selected_set();

// The line fetches of the list window.
const char* summary_line(int n, char* buffer);
const char* detail_line(int n, char* buffer);

// ---- The texts of the lines (80 bytes hold any) ----
// " %-7s   %6s    %c:    %-11s%6s %12s  %s": file set name, type, drive
// letter, volume, files, size, time written.
void summary_line_text(const FileSetRecord& set, char letter, char* out, std::size_t size);
// " %-26s %-12s  %4s%11s  %12s": directory path (shortened to 22), file name,
// attributes ("r" at 2, "h" or "s" at 1), size, modified time of the copy.
void detail_line_text(const char* path, const char* name, const CopyRecord& copy, char* out, std::size_t size);
// The four rows of the volume statistics (frame rows 4 to 7) into rows[i]
// (80 bytes each).
constexpr int volume_statistics_rows = 4;
extern const int volume_statistics_columns[volume_statistics_rows];
void volume_statistics_text(const VolumeRecord& volume, char rows[volume_statistics_rows][80]);
