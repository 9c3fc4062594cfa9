// Error numbers of the DOS layer.
//
// Two vocabularies, as on the real machine: the INT 21h services return DOS
// function error codes (DOSERR_*); the run-time file calls (open, rename, mkdir,
// stat ...) return -1 and leave a run-time error number (DOS_E*) in the error
// number variable that callers test afterwards. Host errno values are
// translated at this layer's edge and never passed upward raw.
#pragma once

// DOS function error codes.
constexpr int DOSERR_INVALID_FUNCTION = 1;  // also: file sharing not installed
constexpr int DOSERR_FILE_NOT_FOUND = 2;
constexpr int DOSERR_PATH_NOT_FOUND = 3;
constexpr int DOSERR_TOO_MANY_OPEN = 4;
constexpr int DOSERR_ACCESS_DENIED = 5;
constexpr int DOSERR_INVALID_HANDLE = 6;
constexpr int DOSERR_INVALID_DRIVE = 15;
constexpr int DOSERR_CURRENT_DIRECTORY = 16;
constexpr int DOSERR_NOT_SAME_DEVICE = 17;
constexpr int DOSERR_NO_MORE_FILES = 18;
constexpr int DOSERR_NOT_READY = 21;
constexpr int DOSERR_GENERAL_FAILURE = 31;
constexpr int DOSERR_LOCK_VIOLATION = 33;
constexpr int DOSERR_DISK_FULL = 39;

// Run-time error numbers (the values callers test: 13, 18, 24, 7).
constexpr int DOS_ENOENT = 2;   // no such file or directory
constexpr int DOS_E2BIG = 7;    // path too long (128 characters or more)
constexpr int DOS_EBADF = 9;    // bad file handle
constexpr int DOS_ENOMEM = 12;  // out of memory
constexpr int DOS_EACCES = 13;  // access denied
constexpr int DOS_EEXIST = 17;  // file exists
constexpr int DOS_EXDEV = 18;   // different device (rename across drives)
constexpr int DOS_EINVAL = 22;  // invalid argument
constexpr int DOS_EMFILE = 24;  // too many open files
constexpr int DOS_ENOSPC = 28;  // disk full

// The error number variable.
int dos_error();
void set_dos_error(int value);

// Translation of a host errno into each vocabulary.
int dos_errno_from_host(int host_errno);
int doserr_from_host(int host_errno);
// A DOS function error code expressed as a run-time error number.
int dos_errno_from_doserr(int code);
