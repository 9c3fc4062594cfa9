/*
 * Holds directories in two maps in memory: path to number, and child key to path. Remembering a
 * directory fills both, and forgetting clears both together. Lookups by path or number use the
 * first; walking the children of a directory uses the second.
 */
#include "catalog/unrecorded_dirs.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "catalog/catalog_keys.h"
#include "catalog/catalog_files.h"

namespace {

// Every path remembered, with its number; and the key 18 entries of those
// below another directory, in key order, as the tree walks them.
std::map<std::string, std::uint16_t> numbers;
std::map<std::string, std::string> children;

std::string entry_of(std::uint16_t parent, const char* name, std::uint16_t number) {
    std::uint8_t key[key_dir_child_size];
    dir_child_key(parent, name, number, key);
    // The length is passed because a key can contain zero bytes, which would otherwise end the
    // string early.
    return std::string(reinterpret_cast<const char*>(key), sizeof key);
}

}  // namespace

const char* dir_parent(const char* path, char* parent, int size) {
    // The search skips the first character so that a leading backslash stays as the parent: "\A\B"
    // gives "\A" and "B", "\A" gives "\" and "A". The path must not be empty.
    const char* cut = std::strrchr(path + 1, '\\');
    int length = cut ? static_cast<int>(cut - path) : 1;
    std::snprintf(parent, static_cast<std::size_t>(size), "%.*s", length, path);
    return cut ? cut + 1 : path + 1;
}

std::uint16_t remember_unrecorded_dir(const char* path, std::uint16_t number, std::uint16_t parent) {
    numbers[path] = number;
    // A path of one character has no parent, so it gets a number but no child entry.
    if (path[0] && path[1]) {
        char up[dir_path_max + 1];
        children[entry_of(parent, dir_parent(path, up, sizeof up), number)] = path;
    }
    return number;
}

bool find_unrecorded_dir(const char* path, std::uint16_t* number) {
    auto it = numbers.find(path);
    if (it == numbers.end()) return false;
    *number = it->second;
    return true;
}

const char* unrecorded_dir_path(std::uint16_t number) {
    // A linear search by value; the returned pointer stays good until the directories are
    // forgotten.
    for (const auto& [path, n] : numbers)
        if (n == number) return path.c_str();
    return nullptr;
}

bool next_unrecorded_child(const std::uint8_t* after, std::uint8_t* found) {
    // Strictly above, so passing each found key back as the next after steps through the entries
    // without repeating one.
    auto it = children.upper_bound(std::string(reinterpret_cast<const char*>(after), key_dir_child_size));
    if (it == children.end()) return false;
    std::memcpy(found, it->first.data(), key_dir_child_size);
    return true;
}

void forget_unrecorded_dirs() {
    numbers.clear();
    children.clear();
}
