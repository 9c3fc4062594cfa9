// The restore pre-flight: before the Restore and Retrieve questions, a pop-up
// above the status window lists the archive volumes that hold the copies to
// be restored, in the order the engine will need them (the order of the
// command file), with the files and bytes taken from each, and the files on
// disk that a restore to where they came from would overwrite, with their
// size and date against the archived copy's. It is read from the Archive
// History alone (file records, copy chains, file sets) and the disk.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Window;

struct PreflightVolume {
    std::string name;        // the file set's volume name
    std::int64_t files = 0;
    std::int64_t bytes = 0;
};

struct PreflightFile {
    std::string path;        // "\WORK\A.TXT"
    std::uint64_t disk_size = 0;
    std::int32_t disk_time = 0;   // time values
    std::uint32_t copy_size = 0;
    std::int32_t copy_time = 0;
};

struct Preflight {
    std::vector<PreflightVolume> volumes;
    std::vector<PreflightFile> overwritten;
    std::int64_t without_copy = 0;   // tags the Archive History holds no copy for
};

// The pre-flight of the tags the walk hands on with that allowance; the
// files on disk only when look_on_disk (Restore; a Retrieve goes elsewhere).
Preflight build_preflight(bool allow_migrated, bool allow_deleted, bool look_on_disk);

// The pop-up with the pre-flight of the tag set, and its removal.
void show_preflight(bool allow_migrated, bool allow_deleted, bool look_on_disk);
void hide_preflight();
bool preflight_shown();

// The yes/no answer of a question written in w, with the pre-flight shown
// above it; F1 shows the pre-flight's help page and asks again.
bool ask_with_preflight(Window* w, bool allow_migrated, bool allow_deleted, bool look_on_disk);

// The pre-flight's help page.
constexpr int preflight_help_page = 28;
