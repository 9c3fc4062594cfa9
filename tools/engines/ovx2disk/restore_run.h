// One run of OVX2DISK.EXE after its command line is read: restore the files
// to where they came from (/ro) or retrieve them into a destination (/rf).
//
// The run opens the workstation and takes its lock, works out which copy of
// each file to read and on which volume (restore_plan.h), names the volumes
// it needs in the order it will read them, and reads each volume once, from
// its start, writing every file it needs from it as the member comes by
// (restore_file.h), as the configuration's "Overwrite File:" allows. Each
// file that cannot come back is said on stderr and written to the error log.
// A Ctrl-C or SIGTERM ends the run after the file being written.
#pragma once

#include "engines/common/engine_args.h"

// The exit code of the run (engine_exit_*).
int run_restore(const EngineArgs& args);
