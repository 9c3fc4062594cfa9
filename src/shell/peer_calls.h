// What the main loop, the menus and the start-up call in the disk browser and
// the line editor.
#pragma once

// The disk browser.
void list_files();
void file_key(int key);
void mark_file_cursor();
void unmark_file_cursor();
void mark_tree_cursor();
void unmark_tree_cursor();
void redraw_tree_marks();
int enter_directory();
void next_sort_key();
void open_date_filter();
void open_starname_filter();
void remove_created_directories();

// The line editor and the DOS command.
struct EditRecord;
EditRecord* active_editor();
void end_editor();
int editor_column(const EditRecord* record);
bool editor_holds_edit(const EditRecord* record);
const char* editor_before(const EditRecord* record);
const char* editor_after(const EditRecord* record);
int edit_key(EditRecord* record, int key);
int prompt_done(int key);
void open_command_window();
void run_command(const char* before, const char* after, bool wait);
