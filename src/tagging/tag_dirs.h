// What the tagging commands share about directories and paths.
#pragma once

#include <cstdint>
#include <string>

#include "catalog/catalog_files.h"

// The path of a directory line ("\" or "\A\B") into path (dir_path_max + 1
// bytes); false for a spacer line or a line that is not there.
bool tag_line_path(int line, char* path);

// A directory's path and a name joined: "\A\NAME", "\NAME" in the root.
std::string file_path(const char* dir, const char* name);

// A tagged file's full path split at its last backslash into directory ("\"
// for the root; dir_path_max + 1 bytes) and name (tag_name_size bytes).
// False when the path holds no backslash.
bool split_tagged_path(const char* path, char* dir, char* name);

// Whether a copy or a file of time t is the version a tag of value names:
// value <= t <= value + 60.
bool within_version(std::int32_t value, std::int32_t t);

struct FileRecord;
struct CopyRecord;

// The copy a tag of this value names: for a code tag the newest copy of the
// side the file list shows (the save side when it is later, or the only one),
// for a version the first copy of that version, checkpoint copies first.
bool copy_named_by(const FileRecord& record, std::int32_t value, CopyRecord* copy);
// The size of that copy of name in directory dir, 0 when the Archive History
// has none.
std::int64_t archived_copy_size(const char* dir, const char* name, std::int32_t value);

// The current directory of the current drive made `path` for a while: goes
// there when DOS is elsewhere, and back at the end.
class InDirectory {
public:
    explicit InDirectory(const char* path);
    ~InDirectory();
    InDirectory(const InDirectory&) = delete;
    InDirectory& operator=(const InDirectory&) = delete;
    bool entered() const { return entered_; }

private:
    bool entered_ = false;
    bool moved_ = false;
    char back_[144] = {};
};
