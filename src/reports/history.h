// The file history: every archived copy of a file that the drive's Archive
// History knows, newest first, in a pop-up under the highlighted row of the
// file list. From it the user tags one version of the file.
//
// The save and checkpoint chains of the file record are merged by modified
// time (a tie goes to the save copy); consecutive copies of one version in one
// chain form one group, shown as one line:
//   "   (%2i) %3i %s%7li %s"  count, depth, "Save"/"Ckpt", size, time
// The depth counts versions back from the file on disk: lines whose time is
// the disk file's modification time have depth 0, each older version one
// less. A file without copies shows the single line "          none".
#pragma once

#include <cstdint>

#include "catalog/file_copies.h"

// One group of copies.
struct HistoryGroup {
    int count = 0;           // copies of this version in this chain
    int depth = 0;
    bool save = false;       // a save copy; else a checkpoint copy
    std::int64_t size = 0;   // of the group's first copy
    std::int32_t time = 0;   // modified time of the version
};

// The groups of one file, newest first.
class CopyHistory {
public:
    // Starts the history of name in directory dir. disk_time is the file's
    // modification time on disk, 0 when it is not there. False when the
    // Archive History has no copy of the file.
    bool start(std::uint16_t dir, const char* name, std::int32_t disk_time);
    // The next group; false after the last.
    bool next(HistoryGroup* group);

private:
    struct Cursor {
        CopyChain chain{0};
        CopyRecord copy;
        bool set = false;
        void load(std::uint32_t head);
    };
    Cursor save_, checkpoint_;
    int depth_ = 0;
    std::int32_t previous_ = 0;
};

// The history of name in the current directory of the file list, its disk
// time read from the file itself. False without copies.
bool start_history(CopyHistory* history, const char* name);

// The line of a group (out holds 49 bytes); the time is always shown as a
// date, a time of no time included.
const char* history_line_text(const HistoryGroup& group, char* out);

// The history list holds this many lines; a file with more groups shows the
// first history_shown_groups and a last line that says how many are left out.
constexpr int history_max_lines = 100;
constexpr int history_shown_groups = history_max_lines - 1;

// Line n of the history of the file name in the current directory, or
// nullptr after the last line; lines are asked for in order from 0.
const char* history_line(const char* name, int n);

// Rewrites a file-list row (at least 45 characters) to show one copy: "<" in
// column 1, the sign of an older version in 15, "S" or "C" in 16, the size
// and time in 21 to 43, ">" in 44.
void rewrite_row_for_copy(char* row, const HistoryGroup& group);

// The row text (a file-list row, rewritten in place) made to show the copy
// that time names: for a version (time above 202) the first group whose time
// lies in time ... time + 60, else the newest group. Returns true, with the
// group's exact size in *size, when a copy fits; false leaves the row as it
// was.
bool history_line_for(char* row, std::int32_t time, std::int64_t* size);

// ---- The history window ------------------------------------------------

// Opens the window for the highlighted file of the file list; nothing when it
// is open already or the list is empty.
void show_history();
// Removes both windows, redraws the file window, frees the list.
void close_history_window();
// Whether the window is shown (its detail window, as the main loop tests).
bool history_shown();
// The window's keys: Space, "+", grey +, "-", grey -, Down and Up. 1 when
// the key was taken.
int history_key(int key);
// With the window open on a file with copies and the cursor on a line of
// one: the time and exact size of that line's copy. False otherwise.
bool history_cursor_copy(std::int32_t* time, std::int64_t* size);

// How the window's tagging keys reach the tag set, which lies above it: the
// program installs the tagging and untagging of a file-list row.
using HistoryRowAction = void (*)(int row);
void install_history_tagging(HistoryRowAction tag, HistoryRowAction untag);
