// What the main loop calls in the line editor and the DOS command.
#pragma once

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
