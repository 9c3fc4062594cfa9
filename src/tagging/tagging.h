// The tagging commands: tagging and untagging one file, a directory, a
// sub-tree or the files eligible for migration; the totals line; the walk
// over the tag set by which the other operations visit every tagged file; and
// New Drive, which may only change the drive while nothing is tagged.
//
// Directories are named by their line in the tree (browser/browser.h), files
// by their row in the file list. The tagging commands obey the file list's
// starname filter and, while the filter is on, its date range.
#pragma once

#include <cstdint>
#include <cstdio>

#include "catalog/history_records.h"
#include "rules/migration.h"

// The line of the directory whose files the file list shows: the current
// line of every command. -1 when the tree has no line for it.
int current_tag_line();

// ---- One file ---------------------------------------------------------------

// Tags the file of a row: a version of it while the file history shows one,
// a migrated file for a phantom, a deleted file for a row only the archive
// holds, else a plain tag. Sizes come from the file or the copy record.
void tag_row(int line, int row);
// Untags it; a row that showed an archived copy shows the disk file again.
void untag_row(int line, int row);
// Marks the rows of a new listing that the current line's tags name; rows of
// version tags show that version. Installed in the browser.
void mark_tagged_rows();

// ---- Directories --------------------------------------------------------------

// Tags the files of the line's directory: those on disk, then those the
// Archive History alone holds (migrated or deleted). True when no file was
// newly tagged. untag_directory takes the same files off again.
bool tag_directory(int line);
void untag_directory(int line);
// The same for the files the archive rules make eligible for migration.
bool tag_eligible(int line);
void untag_eligible(int line);

// Why Eligible takes a file of a directory or leaves it, in the order it
// asks: the file list's filters, then the migration criterion the engines
// use (rules/due.h, migration_due_verdict: the file record's state bits, its
// save copies against the configuration's "Save Copies:", the criteria of
// its rule).
enum class EligibleReason {
    eligible,
    name_filtered,   // the starname filter leaves it out
    date_filtered,   // its last save lies outside the date filter's range
    excluded,        // state: kept out of migration
    migrated,        // state: already migrated
    too_few_saves,   // fewer save copies than the configuration asks for
    migration,       // the migration criteria (see the verdict) say no
};
struct EligibleVerdict {
    EligibleReason reason = EligibleReason::migration;
    MigrationVerdict migration;   // set when the rule's criteria were asked
    std::uint64_t bytes = 0;      // what Eligible counts; 0 unless eligible
};
// The verdict on one file record of the directory dir_path. Needs the rule
// context of that directory and the migration time (set_migration_now),
// which the Eligible walk sets per directory.
EligibleVerdict eligible_verdict(const char* dir_path, const char* name, const FileRecord& record);

// Calls the operation on the line and every directory below it, as long as
// Esc or Ctrl-Break is not pressed. A directory that cannot be entered is
// marked as known to the Archive History only and skipped. The first form
// returns true only when the operation returned true for every directory.
bool walk_subtree(int line, bool (*operation)(int line));
void walk_subtree(int line, void (*operation)(int line));

// Untags everything.
void clear_tags();
// The totals line over the tree: "%5d file(s),%9ld bytes", or "%5d file(s)"
// without bytes; counts and bytes that do not fit their columns are scaled.
void show_totals();
// The totals line's text (out holds 30 bytes); empty with nothing tagged.
const char* totals_text(char* out);

// ---- The keys of the tree and the file list --------------------------------

void tree_tag_plus(int key, int line);
void tree_tag_minus(int key, int line);
void file_tag_key(int key);

// ---- Visiting the tag set -------------------------------------------------------

// An entry action: called with the file's full path (no drive letter), the
// destination in upper case and the tag value. -1 failure, 0 done, 1 done and
// untag.
using EntryAction = int (*)(const char* path, const char* destination, std::int32_t value);

// Whether tag_walk hands migrated and deleted tags on (else it skips them).
void set_walk_allowance(bool allow_migrated, bool allow_deleted);

// Visits every tagged file, line by line in tree order and newest tag first
// within a line, writing the results when the results window is showing.
// Esc stops it. Returns 1 when it was stopped, else 0.
int tag_walk(EntryAction action, const char* destination);

// tag_walk with the results window, its label (title + " selected entries:")
// and its header; they stay until the next key. The file list is rebuilt.
void run_on_tagged(const char* title, EntryAction action, const char* destination, bool allow_migrated,
                   bool allow_deleted);

// Writes a file of one line per tagged file through writer, which writes to
// command_output(). Nothing is tagged: 0, no file. The file is written beside
// its place and put there only when every line was written and it closed
// well; otherwise message 924 with the path (or nothing, when Esc stopped the
// walk), the old file stays as it was, and -1.
int write_command_file(const char* path, EntryAction writer);
// The output stream of the file write_command_file is writing.
std::FILE* command_output();

// ---- New Drive --------------------------------------------------------------------

// Opens the New Drive prompt (prompt kind 3) with the previous path.
void open_new_drive_prompt();
// Its completion: message 906 while anything is tagged; else the drive and
// directory typed become current (message 907 when they cannot, and the
// drive and directory browsed until now stay current).
void goto_path();
// The directory current before the last change of New Drive ("C:\WORK"),
// empty until then.
const char* previous_path();
