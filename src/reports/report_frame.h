// The windows of the report viewer and what every view draws in them.
//
//   report frame  rows 2-24, the whole width, attribute 38, save-under:
//                 titles, headers, the key line (frame row r is screen row r + 2)
//   report list   from row 7 (set per view) to row 21, columns 2-79: the lines
//   please-wait   row 22, save-under: "[ Please Wait ]" at column 28
#pragma once

struct Window;

Window* report_frame();
Window* report_list();

// Defines the three windows and shows the frame; takes them all away.
void open_report_frame();
void close_report_frame();

// Takes the list away if shown and clears the frame.
void clear_report_frame();
// Text at a frame row and column; a row's attribute.
void frame_text(int row, int col, const char* text);
void frame_row_attr(int row, int attr);

// The key line on frame rows 21 and 22.
void draw_key_line();
// "File Set    Type ..." at frame row `row`, its rule below it.
void draw_file_set_header(int row);
// "File      Attr ..." at frame row `row`, its rule below it.
void draw_file_header(int row);

// The list on screen rows `top` to 21 with the line fetch of a view and its
// line buffer of 80 characters, shown, and drawn unless draw is false. It
// starts at screen column col and runs to the last column.
void show_report_list(int top, const char* (*get_line)(int index, char* buffer), bool draw = true,
                      int col = 2);

// The list window's callbacks of every view.
void report_busy(int flag);
int report_show_cursor(int row, char* buffer, Window* w);
void report_hide_cursor(int row, char* buffer, Window* w);

// Polled by long fetches: true when the user has pressed Esc or Ctrl-Break
// (Ctrl-C). The bell rings and the break flag is left set (an Esc sets it),
// so that the list window takes the fetch as broken off, not as the end of
// the list.
bool fetch_stopped();
