// What the file list's own files share.
#pragma once

#include <cstdint>

#include "shell/dates.h"

// A row and its terminator.
constexpr int file_row_size = 49;

void reset_listed_bytes();

// The row of an archive-only file (one static buffer, shared with
// format_disk_row): kind "C" or "S", the copy's size and time value.
const char* format_archive_row(const char* name, char kind, std::int64_t size, time_value shown);

// The name table of one listing.
void open_name_table();
void close_name_table();

// The minute a row's date stands for (0 for none); sort_rows keeps it beside
// its row.
void set_row_time(int row, std::int64_t minute);
// Sorts the rows of the field in the current order, the default-rule rows
// at the head staying as they are.
void sort_rows();
void set_default_rule_rows(int count);

// Cursor state set by list_files.
void set_cursor(int row, int first_visible);
void forget_highlighted_name();
