// The three orders of the file list and the lookup of a row by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/browser.h"
#include "browser/file_list_internal.h"
#include "platform/wfc/wfc.h"
#include "shell/screen_layout.h"

namespace {

struct Row {
    const char* name;
    std::int64_t minute;  // what the row's date stands for
};

// The rows as list_files leaves them before sorting: disk rows, then
// archive-only rows, in the order the passes met them.
void list(const std::vector<Row>& rows)
{
    file_window()->field = mf_def(file_window()->field, file_list_max, 48);
    for (const Row& r : rows) {
        const char* text = format_archive_row(r.name, 'C', 1, 1000000);
        mf_rwrpl(text, -1, file_window()->field);
        set_row_time(file_row_count() - 1, r.minute);
    }
}

std::vector<std::string> names()
{
    std::vector<std::string> out;
    for (int i = 0; i < file_row_count(); ++i) {
        std::string padded(file_row(i) + row_name_col, 12);
        out.push_back(padded.substr(0, padded.find_last_not_of(' ') + 1));
    }
    return out;
}

constexpr std::int64_t dec_31_1999_2359 = 946684740;
constexpr std::int64_t jan_1_2000_0005 = 946685100;

const std::vector<Row> mixed = {
    {"B.TXT", jan_1_2000_0005}, {"A.DOC", 300}, {"C", dec_31_1999_2359}, {"AB.C", 120}, {"A.TXT", 60},
};

struct OrderCase {
    SortKey key;
    std::vector<std::string> expected;
};

TEST(FileOrder, EachOrderAndTheLookupThatFollowsIt)
{
    const OrderCase cases[] = {
        // Dot and extension first; a name without one comes first.
        {SortKey::extension, {"C", "AB      .C", "A       .DOC", "A       .TXT", "B       .TXT"}},
        // Base name first: "A" before "AB" (blank before letter).
        {SortKey::base_name, {"A       .DOC", "A       .TXT", "AB      .C", "B       .TXT", "C"}},
        // Real dates: the last minute of 1999 before the first of 2000,
        // although "99" prints after "00".
        {SortKey::date, {"A       .TXT", "AB      .C", "A       .DOC", "C", "B       .TXT"}},
    };
    for (const OrderCase& c : cases) {
        set_sort_key(c.key);
        list(mixed);
        sort_rows();
        EXPECT_EQ(names(), c.expected) << static_cast<int>(c.key);
        for (const Row& r : mixed) {
            const int at = find_row_index(r.name);
            ASSERT_GE(at, 0) << r.name;
            EXPECT_EQ(find_row(r.name), file_row(at));
        }
        EXPECT_EQ(find_row_index("A"), -1);
        EXPECT_EQ(find_row_index("D.TXT"), -1);
        EXPECT_EQ(find_row(""), nullptr);
    }
    set_sort_key(SortKey::extension);
}

TEST(FileOrder, NameTableFindsListedNamesOnly)
{
    list({{"A.TXT", 0}, {"B.TXT", 0}, {"C.TXT", 0}});
    open_name_table();
    for (int row = 0; row < 3; ++row) EXPECT_EQ(note_name(std::string(1, char('A' + row)).append(".TXT").c_str(), row + 1), 0);
    EXPECT_EQ(note_name("B.TXT", 0), 2);
    EXPECT_EQ(note_name("C.TXT", 0), 3);
    EXPECT_EQ(note_name("D.TXT", 0), 0);
    EXPECT_EQ(note_name("D.TXT", 0), 0);  // a lookup stores nothing
    close_name_table();
    EXPECT_EQ(note_name("A.TXT", 0), 0);  // no table outside a listing
}

TEST(FileOrder, EmptyListHasNoRows)
{
    list({});
    sort_rows();
    EXPECT_EQ(file_row_count(), 0);
    EXPECT_EQ(find_row_index("A.TXT"), -1);
}

}  // namespace
