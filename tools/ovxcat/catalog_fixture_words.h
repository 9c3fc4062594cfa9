// The words and values of a workstation description.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "drive_fixture/drive_fixture.h"

using Words = std::vector<std::string>;

// Blank-separated words; "#" starts a comment; double quotes group words.
// False for an unterminated quote.
bool split_words(const std::string& line, Words* out);
// "key=value": false without "=".
bool split_option(const std::string& word, std::string* key, std::string* value);
// Decimal number within [low, high].
bool number_of(const std::string& text, long low, long high, long* out);
// Bytes, with an optional K, M or G.
bool size_of(const std::string& text, std::uint64_t* out);
// YYYY-MM-DD or YYYY-MM-DDTHH:MM[:SS] in local time, as a time value.
bool when_of(const std::string& text, std::int32_t* out);
// The letters R, H, S, A.
bool attributes_of(const std::string& text, std::uint16_t* out);
// always, never, demand, change, after:PERIOD, every:PERIOD or seconds.
bool rule_value_of(const std::string& text, std::int32_t* out);
std::string upper(const std::string& text);
// "\A\B" (or "\" for the root) from a typed directory; the names must be DOS
// names and the path at most 127 characters.
bool dos_dir_of(const std::string& text, std::string* dir);
// "\A\B\FILE.TXT" into "\A\B" and "FILE.TXT".
bool split_dos_path(const std::string& text, std::string* dir, std::string* name);
// The DOS path of a drive fixture entry ("projects/a.txt" -> "\PROJECTS\A.TXT"),
// empty when one of its names is not a DOS name (the drive does not show it).
std::string entry_dos_path(const FixtureEntry& entry);
// The entry's modification time as a time value.
std::time_t entry_time(const FixtureEntry& entry);
