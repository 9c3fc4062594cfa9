// The directory table and the walk that fills it: key 18 of the Archive
// History visited in pre-order, one line per call, with a spacer line after
// the last sub-directory of every group.
#include <cstdio>
#include <cstring>

#include "browser/browser.h"
#include "browser/browser_internal.h"
#include "catalog/catalog.h"
#include "catalog/catalog_files.h"
#include "catalog/catalog_keys.h"
#include "catalog/dir_numbers.h"
#include "catalog/name_field.h"
#include "catalog/unrecorded_dirs.h"
#include "platform/isam/isam.h"
#include "shell/far_heap.h"
#include "shell/list_window.h"

namespace {

DirLine* table = nullptr;
unsigned generation = 0;

// Key 18 entry of the last directory placed in the table
//   OFFSET SIZE FIELD
//        0    2  parent's directory number, little-endian
//        2   12  name field
//       14    2  own directory number, little-endian
std::uint8_t walk_key[key_dir_child_size];
// The path of that directory's parent ("\" for the root's sub-directories).
char walk_path[dir_path_max + name_field_size + 2];

std::uint16_t key_number(const std::uint8_t* at) { return static_cast<std::uint16_t>(at[0] | (at[1] << 8)); }
std::uint16_t walk_parent() { return key_number(walk_key); }
std::uint16_t walk_own() { return key_number(walk_key + 2 + name_field_size); }
bool walk_names_directory() { return walk_key[2] != 0; }

void set_walk_key(std::uint16_t parent, const char* name, std::uint16_t own)
{
    dir_child_key(parent, name, own, walk_key);
}

bool is_root(const char* path) { return path[0] == '\\' && path[1] == '\0'; }

// The first entry after `after` whose parent is `parent`, among those of the
// Archive History and those of the directories it could not record; into
// walk_key.
bool next_with_parent(const std::uint8_t* after, std::uint16_t parent)
{
    std::uint8_t found[key_dir_child_size], unrecorded[key_dir_child_size];
    const IsamPos pos = isam_find_gt(key_dir_child, after, found);
    if (pos == 0) check_isam(isam_error());
    const bool extra = next_unrecorded_child(after, unrecorded);
    if (extra && (pos == 0 || std::memcmp(unrecorded, found, sizeof found) < 0))
        std::memcpy(found, unrecorded, sizeof found);
    else if (pos == 0)
        return false;
    if (key_number(found) != parent) return false;
    std::memcpy(walk_key, found, sizeof walk_key);
    return true;
}

// The first sub-directory of the walk key's directory; the walk path goes
// down into it.
bool first_child()
{
    std::uint8_t start[key_dir_child_size];
    dir_child_key(walk_own(), "", 0, start);
    char name[name_field_size + 1];
    from_name_field(walk_key + 2, name);
    if (!next_with_parent(start, walk_own())) return false;
    if (name[0] != '\0') {
        if (!is_root(walk_path)) std::strcat(walk_path, "\\");
        std::strcat(walk_path, name);
    }
    return true;
}

bool next_sibling()
{
    std::uint8_t after[key_dir_child_size];
    std::memcpy(after, walk_key, sizeof after);
    return next_with_parent(after, walk_parent());
}

ListState* walk_list() { return tree_list(); }

int last_built() { return walk_list() ? walk_list()->user_word : -1; }
void set_last_built(int n) { walk_list()->user_word = static_cast<std::uint16_t>(n); }

// Line n becomes the end of a group; the walk key then names no directory.
std::uint16_t spacer(int n)
{
    DirLine& line = table[n];
    const int depth = table[n - 1].depth;
    line = DirLine{};
    line.state = dir_spacer;
    line.depth = static_cast<std::uint8_t>(depth > 0 ? depth - 1 : 0);
    const std::uint16_t parent = walk_parent();
    set_walk_key(parent, "", walk_own());
    return parent;
}

// One level up: the walk key becomes the directory whose group just ended.
// False at the root.
bool climb()
{
    if (is_root(walk_path)) return false;
    const std::uint16_t left = walk_parent();
    char* cut = std::strrchr(walk_path, '\\');
    char name[name_field_size + 1];
    std::snprintf(name, sizeof name, "%s", cut + 1);
    if (cut == walk_path)
        cut[1] = '\0';
    else
        *cut = '\0';
    set_walk_key(find_dir_number(walk_path), name, left);
    return true;
}

std::uint16_t fill(int n)
{
    int depth = 0;
    for (const char* p = walk_path; *p; ++p)
        if (*p == '\\') ++depth;
    if (!is_root(walk_path)) ++depth;
    DirLine& line = table[n];
    line = DirLine{};
    line.depth = static_cast<std::uint8_t>(depth);
    line.number = walk_own();
    std::memcpy(line.name, walk_key + 2, name_field_size);
    if (table[n - 1].state == dir_spacer) table[n - 1].depth = line.depth;
    return line.number;
}

}  // namespace

unsigned tree_generation() { return generation; }

void new_dir_table()
{
    ++generation;
    far_free(table);
    table = static_cast<DirLine*>(far_alloc(sizeof(DirLine) * tree_max_lines));
}

DirLine* dir_line(int n)
{
    if (table == nullptr || n < 0 || n >= tree_max_lines) return nullptr;
    return &table[n];
}

int last_tree_line() { return table ? last_built() : -1; }

std::uint16_t tree_line(int n)
{
    if (table == nullptr || walk_list() == nullptr) return 0;
    if (n < 0) {
        table[0] = DirLine{};
        table[0].number = find_dir_number("\\");
        table[0].name[0] = '\\';
        set_walk_key(0, "", table[0].number);
        std::strcpy(walk_path, "\\");
        set_last_built(0);
        return table[0].number;
    }
    if (n <= last_built()) return table[n].number;
    if (n != last_built() + 1 || n >= tree_max_lines) return 0;
    set_last_built(n);
    if (walk_names_directory() || n == 1) {
        if (first_child()) return fill(n);
        if (walk_names_directory() && next_sibling()) return fill(n);
        return spacer(n);
    }
    // After a spacer line: up the walk path to the first directory with a
    // next sibling.
    while (climb()) {
        if (next_sibling()) return fill(n);
        set_walk_key(walk_parent(), "", walk_own());
    }
    set_last_built(n - 1);
    table[n] = DirLine{};
    table[n].state = dir_spacer;
    return 0;
}
