// The numbered vocabulary of the program: every number it shows, its texts and
// whether it is fatal. A "%s" stands where the caller adds its own text (a file
// name, a path, a typed value); "%c" takes a drive letter; "%d", "%i", "%u" a number.
#include <algorithm>
#include <iterator>

#include "shell/messages.h"

namespace {

// Short names to keep each table row on one line. The severity in a row is what post_message uses;
// post_message_at overrides it for a single report without touching the table.
constexpr int N = severity_notice;
// A row marked with this ends the program: report shows the message, waits for a key and calls the
// shut-down. Changing a row between N and F thus changes whether the caller gets control back.
constexpr int F = severity_fatal;
// Shared by the rows that give this advice, as the second text. It holds no conversion, so it
// takes none of the caller's values and comes out unchanged.
constexpr const char* recover = "Use ZEVEZERI to recover!";

// Sorted by number.
const NumberedMessage table[] = {
    {529, "Could not open output file: ", "%s", N},
    {714, "Workstation Catalog is locked by another user!", nullptr, N},
    {771, "Out of memory!", "  CRITERIA $Revision:   1.17  $", F},
    {775, "Insufficient memory to run; ", "Retry after removing other programs.", F},
    {800, "OVX Workstation Catalog is corrupt; ", recover, F},
    {801, "Out of File Descriptors;", "Set FILES=20 in CONFIG.SYS!", F},
    {802, "OVX Workstation Catalog already exists. ", recover, F},
    {803, "Could not create file: ", "%s", F},
    {805, "No Archive History on drive %c. ", recover, N},
    {806, "No Archive Catalog!  Check search path or", recover, F},
    {807, "No Archive History!  Check search path or", recover, F},
    {808, "Created Archive History", "on drive %c.", N},
    {809, "Can not create Archive History", "on drive %c.", N},
    {810, "Corrupt Archive History!", recover, F},
    {811, "Internal error;", nullptr, F},
    {812, "Cannot access disk drive %c.", nullptr, N},
    {813, "Previous processing error.  ", recover, F},
    {814, "Use Utility/Configure menu to delete & reinstall network drive.", nullptr, N},
    {815, "Catalog is read-only, nothing is recorded in", "%s", N},
    {816, "Could not write", "%s", N},
    {817, "Unfinished update undone in", "%s", N},
    {818, "Catalog is in use by another program;", "try again later.", F},
    {819, "Archive History is full!", "65521 directories is the most it holds.", F},
    {901, "Please tag files to be retrieved!", nullptr, N},
    {902, "Cannot delete rule inherited from", "%s", N},
    {903, "%s", "is not a valid starname.", N},
    {904, "Command too long", nullptr, N},
    {905, "ERROR:", "%s", N},
    {906, "Clear tagged files before selecting new drive!", nullptr, N},
    {907, "Cannot goto", "%s", N},
    {908, "Cannot open tag file", "%s", N},
    {909, "Format error in line %i of file", "%s", N},
    {910, "%s", "cannot be copied to itself!", N},
    {911, "%s", "is not a disk file.", N},
    {912, "%s", "is read only or locked.", N},
    {913, "Cannot copy to", "%s", N},
    {914, "Aborted", nullptr, N},
    {916, "%s", "is out of space on device.", N},
    {917, "Cannot move to an existing file.", nullptr, N},
    {918, "Cannot move to a different device.", nullptr, N},
    {919, "Cannot move a directory to a different path.", nullptr, N},
    {920, "Cannot move", "%s", N},
    {921, "%s", "is not a disk file.", N},
    {922, "%s", "directory is current or not empty.", N},
    {923, "%s", "can not be deleted.", N},
    {924, "Cannot open write file", "%s", N},
    {925, "Cannot open output file", "PRN", N},
    {926, "There are no copies of this file in the archives!", nullptr, N},
    {927, "Insufficient memory; No help available!", nullptr, N},
    {928, "No help available!", nullptr, N},
    {929, "%s", "not found!", N},
    {930, "NULL pointer checking disabled", nullptr, N},
    {931, "NULL pointer checking enabled", nullptr, N},
    {932, "%i blocks of 512 bytes, %8u bytes largest in RAM heap.", nullptr, N},
    {933, "Null pointer assignment!", nullptr, N},
    {934, "cannot access ", "%s", N},
    {935, "Insufficient memory; Some files not displayed!", nullptr, N},
    {936, "2500 is the maximum number of directory lines allowed.", nullptr, N},
    {937, "Cannot create directory", "%s", N},
    {938, "No additional files eligible for migration", nullptr, N},
    {939, "No files eligible for migration", nullptr, N},
    {940, "%s", "is too long!", N},
    {941, "%s", "is too long!", N},
    {942, "%s", "is too long!", N},
    {943, "Changing archive ID will retire", "%d tapes from active rotation!", N},
    {944, "%s", "is too short to be meaningful!", N},
    {945, "You cannot change the archive media type.", nullptr, N},
    {unexpected_error_base, "Unexpected internal error. ", recover, F},
};

}  // namespace

// A binary search over the table. The entry returned is part of constant data that lasts for the
// whole run, so callers may keep the pointer and must not free it.
const NumberedMessage* find_message(int number) {
    // Only the lookup is clamped: post_numbered still hands the caller's own number to report, so
    // the line shows the real number with the general text and the fatal severity of the last row.
    if (number > unexpected_error_base) number = unexpected_error_base;
    // Finds the first entry whose number is not below the one sought, which works only while the
    // rows ascend. A row out of order can make its own number, or others, impossible to find. The
    // last row obeys this too, so unexpected_error_base has to stay above the numbers before it.
    auto it = std::lower_bound(std::begin(table), std::end(table), number,
                               [](const NumberedMessage& m, int n) { return m.number < n; });
    // The search may stop at a neighbour: 915 has no row, so it stops at 916 and the comparison
    // turns that into nullptr. The end is tested first because it must not be read. For nullptr,
    // fill_numbered_texts gives two empty texts and own_severity answers with a notice.
    if (it == std::end(table) || it->number != number) return nullptr;
    return it;
}
