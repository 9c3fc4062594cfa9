// The lines of a tag list file, read back.
//
// One line per tagged file, nine fields each between double quotes,
// separated by commas, no blanks between them, no escaping:
//   "\DIR","NAME.EXT","OWNER","SIZE","MARK","DATE","ACCESS","ARCHIVE","FULL NAME"
//   field  1 directory  2 name  3 owner  4 size  5 mark ("=", "~" or ">")
//          6 date  7 access date  8 archive date  9 owner's full name
// Lines end with CR LF (or LF alone); empty lines are passed over. The reader
// takes at most the lengths below; a size is as many digits as it has.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

constexpr int tag_list_field_count = 9;
constexpr int tag_list_field_limits[tag_list_field_count] = {127, 13, 49, 20, 3, 17, 9, 9, 127};
constexpr int tag_list_field_room = 128;  // the longest limit and a terminator

// The longest line the reader looks at; a longer one is malformed.
constexpr int tag_list_line_max = 512;

struct TagListLine {
    char field[tag_list_field_count][tag_list_field_room] = {};
    int filled = 0;   // fields that are not empty

    const char* directory() const { return field[0]; }
    const char* name() const { return field[1]; }
    const char* size() const { return field[3]; }
    char mark() const { return field[4][0]; }
    const char* date() const { return field[5]; }
    const char* access_date() const { return field[6]; }
};

// Splits a line (without its line end) into its nine fields: 0, or -1 when it
// is not nine quoted fields or a field is longer than its limit.
int split_tag_list_line(const char* text, std::size_t length, TagListLine* out);

// Whether a split line can be acted on: 4 to 9 fields filled, a mark of "=",
// "~" or ">", a directory from the root of the drive without a drive letter
// or "..", each of its names and the file name valid 8.3 names, and a size of
// digits only. The directory and the name are put in upper case.
bool check_tag_list_line(TagListLine* line);

// The size field as a number (0 when empty).
std::uint64_t tag_list_size(const TagListLine& line);

// Reads a tag list line by line. next() gives 1 for a line that is well
// formed (split and checked), -1 for one that is not, 0 at the end of the
// file; line_number() counts the lines read, from 1.
class TagListReader {
public:
    explicit TagListReader(std::FILE* in) : in_(in) {}
    int next(TagListLine* line);
    int line_number() const { return number_; }

private:
    std::FILE* in_;
    int number_ = 0;
};

// Reads a date and time in the display form ("mm-dd-yy hh:mma") back into a
// time value, local time, seconds 0: 0 when the text is shorter than 6
// characters or a "-" or the ":" is missing. Two-digit years 80-99 are
// 1980-1999 and 00-79 2000-2079; four digits are taken as they stand.
std::int32_t parse_date_text(const char* text);
