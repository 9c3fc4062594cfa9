// VIDUZED /j, "Journal tape": reads the mounted volume and rebuilds the
// catalog entries it holds where they are missing (the volume record, its
// file sets, their copies), the repair path the catalog messages point to.
// The work belongs with the file set commit of ovx2tape, which writes these
// entries in the first place; viduzed only dispatches to it.
#pragma once

#include "engines/common/engine_args.h"

// The whole /j run after the workstation is open and locked: an engine exit code.
int journal_tape(const EngineArgs& args);
