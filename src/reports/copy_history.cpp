// The history builder: the two chains of a file record merged newest first,
// copies of one version in one chain taken as one group.
#include <cstdio>
#include <cstring>

#include "browser/browser.h"
#include "catalog/dir_numbers.h"
#include "platform/netware/file_ops.h"
#include "reports/history.h"
#include "shell/dates.h"
#include "shell/names.h"
#include "shell/numbers.h"

// Reads one copy ahead, so that next() can compare the heads of both chains. The flag set tells
// whether copy holds a record still to be handed out.
void CopyHistory::Cursor::load(std::uint32_t head)
{
    chain = CopyChain(head);
    set = chain.next(&copy);
}

// Must come before next(), as it resets both cursors and the depth. A disk_time of 0 means no file
// on disk, and the newest copy then gets depth 0. False means there is no copy to list.
bool CopyHistory::start(std::uint16_t dir, const char* name, std::int32_t disk_time)
{
    save_.set = checkpoint_.set = false;
    depth_ = 0;
    previous_ = disk_time;
    FileRecord record;
    if (!read_file_record(dir, name, &record)) return false;
    if (record.save_chain == 0 && record.checkpoint_chain == 0) return false;
    save_.load(record.save_chain);
    checkpoint_.load(record.checkpoint_chain);
    return save_.set || checkpoint_.set;
}

// Takes the newer of the two chain heads and relies on each chain giving its copies newest first.
// On equal times the save goes first; the checkpoint follows as a group of its own with the same
// depth.
bool CopyHistory::next(HistoryGroup* group)
{
    Cursor* from = nullptr;
    if (save_.set && checkpoint_.set)
        from = save_.copy.modified >= checkpoint_.copy.modified ? &save_ : &checkpoint_;
    else if (save_.set)
        from = &save_;
    else if (checkpoint_.set)
        from = &checkpoint_;
    if (from == nullptr) return false;

    group->save = from == &save_;
    group->size = from->copy.size;
    group->time = from->copy.modified;
    group->count = 1;
    CopyRecord copy;
    // The first copy with another time ends the group and stays in the cursor for the next call.
    // If the chain runs out instead, set stays false and the cursor is finished.
    from->set = false;
    while (from->chain.next(&copy)) {
        if (copy.modified != group->time) {
            from->copy = copy;
            from->set = true;
            break;
        }
        ++group->count;
    }
    // Depth falls by one at each change of time, counted from the disk file. With the disk at 500
    // and copies at 500, 400 and 400, the groups get depths 0 and -1; with the disk at 600 they
    // get -1 and -2.
    if (previous_ != 0 && previous_ != group->time) --depth_;
    previous_ = group->time;
    group->depth = depth_;
    return true;
}

bool start_history(CopyHistory* history, const char* name)
{
    std::uint16_t dir = 0;
    if (!find_dir_entry(current_path(), &dir)) return false;
    FileInfo info;
    const std::int32_t disk_time = file_info(name, &info) == 0 ? info.modify_time : 0;
    return history->start(dir, name, disk_time);
}

const char* history_line_text(const HistoryGroup& group, char* out)
{
    char count[12];
    // Two characters at most, so that the columns behind the count keep their places.
    if (group.count > 99)
        std::strcpy(count, "**");
    else
        std::snprintf(count, sizeof count, "%2i", group.count);
    char size[8];
    scaled_size(group.size, size, 7);
    std::snprintf(out, 49, "   (%s) %3i %s%s %s", count, group.depth, group.save ? "Save" : "Ckpt", size,
                  time_text(group.time, false));
    return out;
}

void rewrite_row_for_copy(char* row, const HistoryGroup& group)
{
    char line[49];
    history_line_text(group, line);
    row[row_cursor_col] = '<';
    // The text before offset 16 is the count, the depth and the word Save or Ckpt. The 23
    // characters from there are the size (7), a space and the time (15).
    std::memcpy(row + row_size_col, line + 16, 23);
    row[row_archive_col] = '>';
    row[row_copy_col - 1] = group.depth < 0 ? '-' : ' ';
    row[row_copy_col] = group.save ? 'S' : 'C';
}

// Looks for the newest group whose time lies from time to time + 60, so 1000 matches 1000 up to
// 1060; with no time given, the newest group is taken. The sum is made in 64 bits so that it
// cannot overflow. When nothing matches, row and size stay unchanged.
bool history_line_for(char* row, std::int32_t time, std::int64_t* size)
{
    char name[padded_name_size + 1];
    plain_name(row + row_name_col, name);
    CopyHistory history;
    if (!start_history(&history, name)) return false;
    HistoryGroup group;
    while (history.next(&group)) {
        if (is_no_time(time) || (time <= group.time && static_cast<std::int64_t>(group.time) <= std::int64_t{time} + 60)) {
            rewrite_row_for_copy(row, group);
            if (size) *size = group.size;
            return true;
        }
    }
    return false;
}
