// Shared inside the DOS layer only: hooks between the drive table and the
// current-directory state, path splitting and walking, and the retry loop of
// the critical-error handler.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/dos/critical.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/drives.h"

// Every drive's current directory back to its root, the current drive to the
// first drive.
void dos_reset_directories();
// Makes drive letter current with directory dos_dir ("\A\B").
void dos_set_start(char letter, const std::string& dos_dir);

// True when the drive's root directory is there and answers; false (with the
// host errno) when it is gone or does not answer.
bool drive_root_answers(const DosDrive& drive, int* host_errno);

// Runs op (returning a DOS function error code) until it succeeds, fails for a
// reason other than a drive that does not answer, or the critical-error handler
// answers anything but Retry.
template <class Op>
int with_critical_retry(char drive, bool writing, Op op) {
    for (;;) {
        int code = op();
        if (code != DOSERR_NOT_READY) return code;
        if (!raise_critical_error(drive, writing)) return code;
    }
}

// Splits a DOS path into its drive and canonical components ("." and ".."
// applied, names in DOS form). With pattern_last the last component is kept as
// typed, in upper case (a search pattern). 0, or a DOS function error code;
// *too_long is set for a path of 128 characters or more.
int dos_split_path(const char* path, bool pattern_last, char* drive, std::vector<std::string>* parts,
                   bool* too_long);

// Walks the components under the drive's root into out (host path, exists,
// is_dir; out->dos is not touched). 0, DOSERR_PATH_NOT_FOUND or DOSERR_NOT_READY.
int dos_walk(const DosDrive& drive, const std::vector<std::string>& parts, DosPath* out);

// dos_resolve through the critical-error handler: 0 or a DOS function error
// code; *too_long for a path of 128 characters or more.
int resolve_with_retry(const char* path, bool writing, DosPath* out, bool* too_long);
// dos_resolve for the run-time calls: retries through the critical-error
// handler; 0, or -1 with the error number set (7 for a path too long).
int resolve_runtime(const char* path, bool writing, DosPath* out);

// The DOS session (dos_session_variable): each change of the current drive
// or directory noted for dos_session_save, and the directory read back at the
// start (false when there is no session or it holds no directory).
void note_session_directory(const std::string& dos_path);
bool session_directory(std::string* dos_path);

// Sets a drive's current directory from canonical components.
void set_drive_directory(char letter, const std::vector<std::string>& parts);

// True for a host file the drive shows as read-only (no owner write permission).
bool host_read_only(const std::string& host);

// The blocks of whole files and block readers (whole_file.h): a block given
// back is kept for the next one taken, so that a copy of many small files
// does not ask the heap for two large blocks each. Null when the heap has
// none.
std::unique_ptr<char[]> take_io_block();
void give_io_block(std::unique_ptr<char[]> block);
