/*
 * Turns a tree line into a directory path, joins and splits tagged paths, and finds the archived
 * copy a tag's value stands for. Joining and splitting treat the root alike, so "\NAME" comes
 * apart into "\" and "NAME". A copy is reached from directory number to file record to copy chain.
 * A scope object switches the DOS directory and restores it.
 */
#include "tagging/tag_dirs.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "browser/browser.h"
#include "catalog/catalog.h"
#include "catalog/dir_numbers.h"
#include "catalog/file_copies.h"
#include "platform/netware/file_ops.h"
#include "tagging/tag_set.h"

bool tag_line_path(int line, char* path)
{
    const DirLine* l = dir_line(line);
    if (l == nullptr || line > last_tree_line() || l->state == dir_spacer) return false;
    const char* found = dir_path(l->number);
    if (found == nullptr) return false;
    std::snprintf(path, dir_path_max + 1, "%s", found);
    return true;
}

std::string file_path(const char* dir, const char* name)
{
    std::string path = dir;
    if (path.empty() || path.back() != '\\') path += '\\';
    return path + name;
}

bool split_tagged_path(const char* path, char* dir, char* name)
{
    const char* slash = std::strrchr(path, '\\');
    if (slash == nullptr) return false;
    if (slash == path)
        std::strcpy(dir, "\\");
    else
        std::snprintf(dir, dir_path_max + 1, "%.*s", static_cast<int>(slash - path), path);
    std::snprintf(name, tag_name_size, "%s", slash + 1);
    return true;
}

bool within_version(std::int32_t value, std::int32_t t)
{
    // Added in 64 bits, because value + 60 can pass the 32-bit limit for a very late time.
    return value <= t && std::int64_t{t} <= std::int64_t{value} + 60;
}

bool copy_named_by(const FileRecord& record, std::int32_t value, CopyRecord* copy)
{
    CopyRecord found;
    if (copy == nullptr) copy = &found;
    if (value <= 202) {
        // On equal times the checkpoint side wins, unless it has no chain.
        const bool save = record.save_chain != 0 &&
                          (record.last_save > record.last_checkpoint || record.checkpoint_chain == 0);
        return newest_copy(save ? record.save_chain : record.checkpoint_chain, copy);
    }
    for (std::uint32_t head : {record.checkpoint_chain, record.save_chain}) {
        // Records are read straight into copy, so after a false result it may hold a copy that did
        // not match.
        CopyChain chain(head);
        while (chain.next(copy))
            if (within_version(value, copy->modified)) return true;
    }
    return false;
}

std::int64_t archived_copy_size(const char* dir, const char* name, std::int32_t value)
{
    std::uint16_t number = 0;
    FileRecord record;
    CopyRecord copy;
    if (archive_drive() == 0 || !find_dir_entry(dir, &number) || !read_file_record(number, name, &record) ||
        !copy_named_by(record, value, &copy))
        return 0;
    return copy.size;
}

InDirectory::InDirectory(const char* path)
{
    if (current_dir(back_, sizeof back_) == nullptr) back_[0] = '\0';
    // Drops the drive, since path carries none: "F:\A" is compared as "\A".
    const char* now = back_[0] && back_[1] == ':' ? back_ + 2 : back_;
    if (back_[0] != '\0' && strcasecmp(now, path) == 0) {
        entered_ = true;
        return;
    }
    entered_ = change_dir(path) == 0;
    // Set even if the change failed, so the destructor still returns to the saved directory.
    moved_ = true;
}

InDirectory::~InDirectory()
{
    if (moved_ && back_[0] != '\0') change_dir(back_);
}
