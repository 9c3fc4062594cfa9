// The tape utility's actions, one file each; main.cpp dispatches by switch.
// Each runs after the workstation is open and locked and returns an engine
// exit code (engine_args.h).
#pragma once

#include "engines/common/engine_args.h"
#include "engines/common/tape_library.h"

// /f and /e: the question naming the volume and the copies the catalog
// knows on it, then the label written anew or the medium made blank.
int format_tape(const EngineArgs& args);
int erase_tape(const EngineArgs& args);
// /v: every member against its SHA-256 and the catalog.
int verify_tape(const EngineArgs& args);
// /r: nothing to do in a library; a tape device is retensioned.
int tension_tape(const EngineArgs& args);

// The mounted volume, or a message on stderr and false. With make_first, an
// empty library gets its volume one as ovx2tape would make it.
bool find_mounted(VolumeLocation* where, bool make_first);
