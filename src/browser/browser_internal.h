// What the browser's own files share and nobody else needs.
#pragma once

#include <cstdint>

#include "browser/browser.h"
#include "catalog/catalog_files.h"

struct ListState;

// The tree's list state (null before the first read_tree).
ListState* tree_list();

// A fresh, zero-filled directory table in place of the old one.
void new_dir_table();

// Sets the path of the current directory, from the root without the drive.
void set_current_path(const char* path);

// The path of a directory line, copied into path (dir_path_max + 1 bytes);
// false when the Archive History has no path for the number.
bool line_path(const DirLine& line, char* path);
// A path from the root that the directory record holds but DOS does not:
// with the drive letter and colon it is longer than a DOS path can be.
bool beyond_dos_path(const char* path);

// A built line that is no spacer; its number may be 0, which a directory can
// hold as well as any other.
bool holds_directory(int n);

// The line of the parent of line n: in pre-order the nearest directory line
// above it that is one level up. -1 for the root.
int parent_line(int n);
