// The locks around an automatic run, in the catalog directory's "\OVXLOCK":
// byte 1 is held by the scheduler for the whole run, so that two runs (the
// daemon's and an --once, or two schedulers) never overlap; byte 0 is the
// workstation lock, which the engine takes itself to write the catalogs: a
// run starts only once it is free (taken and given back just before), so
// it never begins under another program's catalog edit.
#pragma once

#include <string>

class RunLock {
public:
    RunLock() = default;
    ~RunLock();
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;

    // Takes byte 1; false with the reason in `why` when the catalog
    // directory or its lock file cannot be found, or another run holds it.
    bool take_run(std::string* why);
    // Waits up to `seconds` for the workstation lock to be free; false with
    // the reason when it stays held.
    bool workstation_free(int seconds, std::string* why);

private:
    int fd_ = -1;
    bool held_ = false;
};
