// The big Archive History that the criteria and catalog benchmarks share.
//
// Drive C (label BIGDISK) holds the Workstation Catalog and an Archive History
// of 20,016 directories and 200,240 file records: \T00 ... \T15, each with
// \M00 ... \M24 of ten files, each of those with \L000 ... \L048 of ten files,
// except big_directory, which holds 250. Every \Tnn has the rule *.BAK;
// big_directory has three default rules and 25 files' own rules. `ovxcat
// build` makes each once in the temporary directory; later runs reuse it.
#pragma once

#include <string>

constexpr const char* big_directory = "\\T07\\M12\\L024";
constexpr int big_directory_files = 250;

// The name of file i of a directory: F0000.DAT, F0001.TXT ... (extensions DAT,
// TXT, DOC, BAK, EXE in turn).
std::string big_file_name(int i);

// The OVX_DRIVES value of the big history's drive, building it first when it
// is not there; empty when it cannot be built.
std::string big_history_drives();

// The same Archive History for What's Next, with its files on the disk too
// (sparse, dated 1995) and one file more in each \Lnnn that it does not know
// (big_new_file), 219,840 files. Of each ten files of a directory, 0 to 5 have
// a save copy of the version on disk, 6 and 7 a save copy of an older
// version, 8 and 9 no copy. "Save Copies:" is 1, "Auto Migrate:" yes.
constexpr const char* big_new_file = "N0000.NEW";
constexpr int big_next_disk_files = 200240 + 16 * 25 * 49;
std::string big_next_drives();
