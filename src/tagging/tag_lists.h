// Tag list files and the printed list of tagged files: Read Tags, Write
// Tags and Print Tags of the Select menu. The lines of a tag list are in
// tagging/tag_list_line.h.
#pragma once

#include <cstdint>

// The path offered by both prompts: the last one typed, at first the catalog
// directory and "\SAVE.TAG".
const char* tag_list_path();
void set_tag_list_path(const char* path);

// The Read Tags (prompt kind 6) and Write Tags (kind 7) prompts.
void open_read_tags_prompt();
void open_write_tags_prompt();

// The completions of the two prompts. write_tag_list never writes over a
// catalog file or the help file (message 924), asks before it replaces a
// file that is not a tag list, and leaves no half-written list (924).
// read_tag_list tags again what a list names and still applies; a line it
// cannot read gives message 909 and is passed over.
void write_tag_list();
void read_tag_list();
// Read Tags of the list at path, without the prompt.
void read_tag_list_file(const char* path);

// The entry action that writes one line of the tag list to the command file
// stream (tagging.h, command_output). 0, or -1 when the path holds no
// backslash.
int tag_list_writer(const char* path, const char* destination, std::int32_t value);

// Print Tags: the tagged files on the printer, a heading per owner on a
// NetWare drive; message 925 when PRN cannot be opened.
void print_tags();
int print_writer(const char* path, const char* destination, std::int32_t value);
