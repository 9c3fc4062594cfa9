// The name table of a listing, the three sort orders of the file list and
// the lookup of a row by its file name.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

#include "browser/browser.h"
#include "browser/file_list_internal.h"
#include "catalog/dir_numbers.h"
#include "platform/wfc/wfc.h"
#include "shell/far_heap.h"
#include "shell/names.h"
#include "shell/screen_layout.h"

namespace {

// Finds files by name within a listing and puts its rows in order. While list_files builds the
// listing, a hash table of row numbers tells whether a name is already listed; it must be closed
// before sort_rows, which moves the rows those numbers point to. After the sort, find_row_index
// searches the rows themselves, relying on the same name comparison that sorted them.
constexpr int name_slots = 2000;
// Hashes land in the first 1747 slots. The 253 beyond take the overflow, so probing runs straight
// on and does not wrap round.
constexpr int home_slots = 1747;
std::uint16_t* name_table = nullptr;

// Parallel to the rows of the field by index, so whatever moves a row must move its minute too.
std::int64_t row_minutes[file_list_max];
int head_rows = 0;   // default-rule rows of the rules view, never sorted

MenuField* field() { return file_window()->field; }

constexpr int ext_length = padded_name_size - padded_ext_offset;
constexpr int base_length = padded_ext_offset;

// Compares two padded names in a name order.
int compare_names(const char* a, const char* b, SortKey key)
{
    // Extension order puts B.DOC before A.TXT, base name order the reverse; the other part of the
    // name settles ties.
    const int first = key == SortKey::base_name ? 0 : padded_ext_offset;
    const int first_length = key == SortKey::base_name ? base_length : ext_length;
    const int second = key == SortKey::base_name ? padded_ext_offset : 0;
    const int second_length = key == SortKey::base_name ? ext_length : base_length;
    const int c = std::memcmp(a + first, b + first, static_cast<std::size_t>(first_length));
    return c != 0 ? c : std::memcmp(a + second, b + second, static_cast<std::size_t>(second_length));
}

}  // namespace

void open_name_table()
{
    name_table = static_cast<std::uint16_t*>(far_alloc(sizeof(std::uint16_t) * name_slots));
}

void close_name_table()
{
    far_free(name_table);
    name_table = nullptr;
}

int note_name(const char* name, int value)
{
    if (name_table == nullptr) return 0;
    for (int slot = path_hash(name) % home_slots; slot < name_slots; ++slot) {
        // Zero means free, so rows are stored as index plus one: the third row is noted as 3 and
        // read back as row 2. Passing the value 0 leaves the slot free, which makes the call a
        // pure lookup, as history_pass uses it.
        if (name_table[slot] == 0) {
            name_table[slot] = static_cast<std::uint16_t>(value);
            return 0;
        }
        const char* row = mf_rwp(name_table[slot] - 1, field());
        char listed[padded_name_size + 1];
        if (row && (plain_name(row + row_name_col, listed), std::strcmp(listed, name) == 0)) return name_table[slot];
    }
    return 0;
}

void set_row_time(int row, std::int64_t minute)
{
    if (row >= 0 && row < file_list_max) row_minutes[row] = minute;
}

void set_default_rule_rows(int count) { head_rows = count; }
int default_rule_rows() { return head_rows; }

void sort_rows()
{
    const int heads = head_rows < field()->count ? head_rows : field()->count;
    const int count = field()->count - heads;
    struct Entry {
        std::array<char, file_row_size> text;
        std::int64_t minute;
    };
    std::vector<Entry> rows(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        std::snprintf(rows[static_cast<std::size_t>(i)].text.data(), file_row_size, "%s", mf_rwp(heads + i, field()));
        rows[static_cast<std::size_t>(i)].minute = row_minutes[heads + i];
    }
    const SortKey key = sort_key();
    // Being stable, the sort leaves files of the same minute in the order they were appended,
    // those on disk before the archive-only ones.
    std::stable_sort(rows.begin(), rows.end(), [key](const Entry& a, const Entry& b) {
        if (key == SortKey::date) return a.minute < b.minute;
        return compare_names(a.text.data() + row_name_col, b.text.data() + row_name_col, key) < 0;
    });
    for (int i = 0; i < count; ++i) {
        mf_rwrpl(rows[static_cast<std::size_t>(i)].text.data(), heads + i, field());
        row_minutes[heads + i] = rows[static_cast<std::size_t>(i)].minute;
    }
}

int find_row_index(const char* name)
{
    char padded[padded_name_size];
    padded_name(name, padded);
    const int count = file_row_count();
    const int heads = head_rows < count ? head_rows : count;
    const SortKey key = sort_key();
    // Date order says nothing about where a name stands, so each row is tried in turn.
    if (key == SortKey::date) {
        for (int i = heads; i < count; ++i)
            if (std::memcmp(file_row(i) + row_name_col, padded, padded_name_size) == 0) return i;
        return -1;
    }
    // The binary search holds only while the rows are sorted by the key now in force. The
    // default-rule rows at the head are left out because they are not sorted.
    int low = heads, high = count - 1;
    while (low <= high) {
        const int middle = low + (high - low) / 2;
        const int c = compare_names(file_row(middle) + row_name_col, padded, key);
        if (c == 0) return middle;
        if (c < 0)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return -1;
}

const char* find_row(const char* name)
{
    const int row = find_row_index(name);
    return row < 0 ? nullptr : file_row(row);
}

int file_row_count() { return field() ? field()->count : 0; }

const char* file_row(int row) { return field() ? mf_rwp(row, field()) : nullptr; }
