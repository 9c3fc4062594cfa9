// The error log and file contents views of the report viewer: a text file
// shown through the list window, one display line per row (text_lines.h).
#pragma once

// The file list's directory and highlighted file, taken when the viewer is
// entered: the file contents view shows that file.
void remember_viewed_file();

// Kind 'l' (the error log named in the configuration) or 'f' (the file
// remembered). The current drive must be the browser's. Returns 1, after
// message 929, when the file cannot be opened; else 0.
int file_view(char kind);
// Closes the file; for 'f' on a NetWare server drive puts the file's last
// access date back as it was before the view (a bell when that fails).
void end_file_view(char kind);
// The kind of the view open, 0 when none.
char file_view_kind();

// Display line n of the open file with a blank in front, or nullptr past the
// end: the list window's fetch.
const char* text_line(int n, char* buffer);
