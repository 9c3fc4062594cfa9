// The processing status marks: the status word of the configuration record
// says which catalog operation is unfinished, so that one cut short (a power
// failure, a kill) is found at the next start (message 813). Forgetting a
// tape marks 0xBAD8 while it takes copies out of a drive's files and 0xBAD9
// while it removes the drive's file sets; the engines mark their own work
// the same way. 0xBAD0 means nothing is unfinished.
#pragma once

#include <cstdint>

#include "catalog/config_record.h"

// Whether start-up takes a status as finished (0xBAD0, and 0xBAD1, 0xBAD6
// and 0xBAD7, which leave nothing half done); 0xBAD8, 0xBAD9 and unknown
// values are not.
bool processing_status_finished(std::uint16_t status);

// The status in the configuration record as last read or written.
std::uint16_t processing_status();

// Writes the status into the configuration record on disk at once (a catalog
// write of its own). False when the catalog could not take it (told).
bool mark_processing(std::uint16_t status);

// A stage of an operation: marks its status when made and 0xBAD0 when it
// goes out of scope, however the operation returns. Only a process that
// dies on the way leaves the mark.
class ProcessingStage {
public:
    explicit ProcessingStage(std::uint16_t status) : marked_(mark_processing(status)) {}
    ~ProcessingStage() { mark_processing(status_done); }
    ProcessingStage(const ProcessingStage&) = delete;
    ProcessingStage& operator=(const ProcessingStage&) = delete;
    bool marked() const { return marked_; }
    // The next stage's status.
    bool advance(std::uint16_t status) { return marked_ = mark_processing(status); }

private:
    bool marked_;
};
