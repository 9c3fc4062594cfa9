// `ovxcat init` without arguments: the suite's installer on the drives of
// OVX_DRIVES (drive C is the home directory when it is unset).
//
// The catalog directory is "\OVX" of drive C. Every drive gets, when it lacks
// them, its "\OVX" with an Archive History (the default rules, the drive's root
// name), a drive record in the Workstation Catalog and a protection number
// after the highest one given; the Workstation Catalog is made with the
// configuration at its defaults, and the help file is copied beside it. What is
// there already is kept: a second run changes nothing and says so. A "\OVX"
// that holds anything but the suite's own files, or a catalog that is there in
// part, is refused before anything is written.
#pragma once

#include <string>
#include <vector>

// One drive's "\OVX" as found before anything is written.
struct OvxDir {
    char letter = 0;
    std::string dos;                 // "C:\OVX"
    std::string host;                // its host directory
    bool exists = false;
    bool workstation = false;        // ASDB.RVK and ASNX.RVK are there
    bool history = false;            // the six files of an Archive History are there
    std::vector<std::string> others; // host names that are not the suite's
    std::vector<std::string> missing;// names lacking from a catalog that is there in part
};

// Looks at the "\OVX" of a drive. The suite's own files there are the
// catalog files, the help file, and what the programs leave (the lock file,
// the engine command and its batch file, temporary files "TMP*"). 0, or 1
// with the reason in *error when the drive cannot be looked at or its "\OVX"
// is in the way (a file of that name).
int survey_ovx_dir(char letter, OvxDir* out, std::string* error);

// The whole job; the process exit code.
int set_up_workstation();
