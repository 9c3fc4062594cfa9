// The tag set: the files chosen for the next archive or file operation, held
// per directory line of the tree, and its running totals.
//
// Each directory line (browser/browser.h, DirLine::tags) heads a list of tag
// entries, newest first; the list also keeps an index by name, so that a name
// is found without walking the list. A line without tags has no list at all
// (its tags pointer is null), which is how the tree and the file list tell a
// line that holds tags.
//
// Every entry remembers what it added to the totals (its bytes, and whether it
// is counted among the migrated or the deleted files); removing the entry
// takes exactly that off again, so the totals never go stale or negative.
#pragma once

#include <cstdint>

// Tag values: codes 1 to 202, else the time value of one archived version.
constexpr std::int32_t tag_value_plain = 0;      // a file on disk
constexpr std::int32_t tag_value_migrated = 101; // data only on tape
constexpr std::int32_t tag_value_eligible = 111; // tagged by Eligible
constexpr std::int32_t tag_value_deleted = 202;  // known to the archive only
constexpr bool is_version_tag(std::int32_t value) { return value > tag_value_deleted; }
constexpr bool is_code_tag(std::int32_t value) { return value >= 1 && value <= tag_value_deleted; }

// Which sub-total an entry is counted in besides the tagged totals.
enum class TagShare : std::uint8_t { none, migrated, deleted };

constexpr int tag_name_size = 14;

struct TagEntry {
    TagEntry* next = nullptr;   // the next older entry of the line
    TagEntry* prev = nullptr;
    std::int32_t value = tag_value_plain;
    char name[tag_name_size] = {};  // "NAME.EXT", at most 12 characters
    std::int64_t bytes = 0;     // what it added to the tagged bytes
    TagShare share = TagShare::none;
    bool counted = false;       // it added one to the tagged count
};

// "+" when line n holds tags, else a blank.
char tag_mark(int line);
// The newest entry of a line, null when it has none.
TagEntry* first_tag(int line);
// The entry of name on a line, null when the name is not tagged there.
TagEntry* find_tag(int line, const char* name);
// A new entry (value 0, counted in nothing) at the head of the line's list,
// or null when the name is already there (or the line does not exist, or
// the name is longer than 12 characters).
TagEntry* add_tag(int line, const char* name);
// Unlinks and frees the entry, taking what it added off the totals; returns
// the entry that followed it.
TagEntry* remove_tag(int line, TagEntry* entry);
// Removes every entry of every line built.
void remove_all_tags();

// Counts a new entry: one file and bytes in the tagged totals, and in the
// migrated or deleted sub-totals by share.
void count_tag(TagEntry* entry, std::int64_t bytes, TagShare share);

// The six totals (64-bit, DESIGN.md "Sizes").
struct TagTotals {
    std::int64_t count = 0;
    std::int64_t bytes = 0;
    std::int64_t migrated_count = 0;
    std::int64_t migrated_bytes = 0;
    std::int64_t deleted_count = 0;
    std::int64_t deleted_bytes = 0;
};
const TagTotals& tag_totals();
// All six set to 0.
void reset_tag_totals();

// The line whose directory number is number, building tree lines as far as
// needed; -1 when the tree has none.
int line_of_number(std::uint16_t number);
