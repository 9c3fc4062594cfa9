// VIDUZED /j. The rebuilding of catalog entries from a volume is written
// with ovx2tape's file set commit, which this file's function calls into
// once it is there; until then /j says so and changes nothing.
#include <cstdio>

#include "journal_tape.h"

int journal_tape(const EngineArgs&) {
    std::fprintf(stderr,
                 "viduzed: Journal tape: rebuilding catalog entries from a volume is not in this build; "
                 "nothing was changed\n");
    return engine_exit_failed;
}
