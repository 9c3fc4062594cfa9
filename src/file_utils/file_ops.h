// Copy, move and delete: the File menu, on every tagged file when anything
// is tagged, else on the file highlighted in the file list.
//
// The work on tagged files runs through run_on_tagged (tagging/tagging.h),
// which lists each entry with its result; the entry actions below decide the
// result and whether the entry stays tagged. A copy stays tagged, so that the
// same set can be copied again or archived; moved and deleted files leave the
// tag set; a failed entry stays for a retry.
#pragma once

#include <cstdint>

// The File menu's dispatcher: 1 Delete file(s) (asked for in the status
// line), 2 Copy file(s) and 3 Move file(s) (the destination prompts, kinds
// 1 and 4). With nothing tagged and no file in the list an item rings the
// bell.
void file_menu(int item);

// Enter in the Copy and Move prompts, with the line typed: the destination
// is kept for the next prompt, then the files the prompt named are copied or
// moved there. The prompt ends either way.
void copy_done(const char* destination);
void move_done(const char* destination);

// The entry actions, in the form of tag_walk's (the tag value is not used).
// A destination that names a directory ("C:\OUT", "B:", ".") takes the file
// under its own name.
//
// copy_action: 0 done, -1 failed. The copy is written beside its place and
// put there only when every byte is in it, with the source's DOS date and
// time and no attributes; a failure leaves what the destination held as it
// was. Messages 910 (the destination is the source, however written), 911,
// 912, 913 and 916.
int copy_action(const char* source, const char* destination, std::int32_t value);
// move_action: 1 done, -1 failed. A rename on the source's drive, never a
// copy; it never replaces a file. Messages 914, 917 to 920.
int move_action(const char* source, const char* destination, std::int32_t value);
// delete_action: 1 done, -1 failed; an empty directory is removed too.
// Messages 921 to 923.
int delete_action(const char* path, const char* destination, std::int32_t value);

// The last destination typed for Copy, Move or Retrieve, empty at start.
const char* shared_destination();
void set_shared_destination(const char* text);
