// The failures of the tape library and its volumes, in one small vocabulary.
//
// Every operation of volume.h and tape_library.h returns 0 or one of these
// numbers, and leaves a full sentence for the user in volume_error_text()
// (which volume or file, what the host said). Host errno values are turned
// into these numbers at this layer's edge and never passed upward raw.
#pragma once

#include <string>

enum VolumeErrorCode : int {
    volume_ok = 0,
    volume_io = 1,         // the host refused a read, write or open (text says why)
    volume_full = 2,       // no space left on the library's disk or the tape (ENOSPC, EDQUOT, end of medium)
    volume_foreign = 3,    // the file or tape is not a volume of this suite (another format, no label)
    volume_damaged = 4,    // a volume of this suite whose bytes are wrong before its end
    volume_missing = 5,    // the volume named is not in the library
    volume_no_library = 6, // the library directory or the tape device cannot be used
    volume_changed = 7,    // a file changed size while it was being written to the volume
    volume_checksum = 8,   // a member's data does not match its SHA-256
    volume_blank = 9,      // the medium holds nothing (erased, or never formatted)
    volume_busy = 10,      // another program has the volume open for writing
    volume_read_only = 11, // the volume (or the library) cannot be written
    volume_usage = 12,     // a caller's mistake (no member open, writer closed ...)
};

// The sentence of the last failure of this layer (empty before any).
const std::string& volume_error_text();

// Records a failure: its text becomes volume_error_text(); returns code.
int volume_fail(int code, const std::string& text);
// The same for a failed host call: the code that errno stands for (ENOSPC and
// EDQUOT volume_full, EROFS and EACCES volume_read_only, else fallback) and
// the text followed by ": " and strerror(err).
int volume_fail_errno(int err, int fallback, const std::string& text);
