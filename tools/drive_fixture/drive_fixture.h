// Test drives laid out from a readable description.
//
// One statement per line; "#" starts a comment; values with blanks are quoted
// ("Long File Name.txt", text="two\nlines"):
//
//   drive C                  the drive letter (default C)
//   label DATADISK           the volume label (at most 11 characters)
//   server SERVER1           with volume: the drive is a NetWare server volume
//   volume SYS
//   dir     PATH [date=YYYY-MM-DD] [time=HH:MM[:SS]] [attr=RHS]
//   file    PATH [size=N[K|M|G]] [text="..."] [date=...] [time=...] [attr=RHSA]
//   phantom PATH [date=...] [time=HH:MM] [attr=...]
//
// PATH is the host name below the drive's root, "/" or "\" between names,
// spelled as it is to lie on the host (lower case, mixed case, or a long name
// that the drive will not show). Missing parent directories are made. A file
// without attr= has the archive attribute, as a new DOS file has; with attr=
// exactly the letters given. Without date= and time= an entry gets 1990-01-01
// 00:00:00. A phantom has size 0 and the seconds field 31. size= makes a sparse
// file of that size (after text=, when both are given).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct FixtureEntry {
    enum Kind { Dir, File, Phantom } kind = File;
    std::string path;     // host path below the root, "/" separated
    uint64_t size = 0;
    bool has_size = false;
    std::string text;     // contents written first
    uint32_t packed = 0;  // packed DOS date/time
    uint8_t attributes = 0;
    int line = 0;
};

struct DriveFixture {
    char letter = 'C';
    std::string label, server, volume;
    std::vector<FixtureEntry> entries;
};

// 0, or 1 with "line N: reason" in *error.
int fixture_parse(const std::string& text, DriveFixture* out, std::string* error);

// Lays the drive out under host_dir (made when missing) and gives its
// OVX_DRIVES entry ("C=/host/dir,label=DATADISK"). 0, or 1 with a message.
int fixture_lay_out(const DriveFixture& fixture, const std::string& host_dir, std::string* drives_entry,
                    std::string* error);

// Parse and lay out in one step.
int fixture_build(const std::string& text, const std::string& host_dir, std::string* drives_entry,
                  std::string* error);
// The same with the description read from a file.
int fixture_build_file(const std::string& description_path, const std::string& host_dir,
                       std::string* drives_entry, std::string* error);
