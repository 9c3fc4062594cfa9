// Critical errors: a drive whose directory is missing, or that answers with an
// I/O error (EIO, ENXIO, ENOTCONN, ESTALE, ENOMEDIUM), raises the critical-error
// handler. The program installs the handler (it saves the screen, asks DOS's
// question on a cleared screen, restores the screen); Retry repeats the
// operation, any other answer fails it and sets the critical-error flag to -1.
// Without a handler the operation fails and sets the flag.
//
// The question is asked once per operation of the user (a key of the main
// loop): once it was answered with anything but Retry, every later critical
// error of the same operation fails at once, as for a drive that is not
// ready, so that a drive that has gone costs one question and the user can
// always leave in a few keys.
#pragma once

enum CriticalAnswer { CRIT_IGNORE = 0, CRIT_RETRY = 1, CRIT_ABORT = 2, CRIT_FAIL = 3 };

struct CriticalError {
    char drive;            // drive letter
    bool writing;          // the operation was writing
    const char* message;   // "Not ready reading drive C"
    const char* question;  // "Abort, Retry, Ignore, Fail?"
};

// The handler: shows the question, returns the answer.
using CriticalHandler = int (*)(const CriticalError& error);
// Installs the handler (nullptr: none); returns the one installed before.
CriticalHandler set_critical_handler(CriticalHandler handler);
CriticalHandler critical_handler();

// The critical-error flag: 0 clear, -1 after a failed critical error. Drive
// changes and directory searches test and clear it.
int critical_error_flag();
void set_critical_error_flag(int value);
// The letter of the drive whose critical error set the flag last (0 before
// any), so that whoever tests the flag can name the drive that failed.
char critical_error_drive();
// A new operation begins (the main loop, after each key): the flag is cleared
// and the next critical error asks its question again.
void new_critical_operation();

// True for the host errno values that raise a critical error.
bool is_critical_errno(int host_errno);
// Raises the handler for a drive: true when the answer is Retry; otherwise the
// flag is set to -1 and false is returned.
bool raise_critical_error(char drive, bool writing);

// The status call on drive entries (lstat). Another may be put in its place (a
// drive that answers with an I/O error, in tests); returns the one in place.
struct stat;
using EntryStatCall = int (*)(const char* host_path, struct stat* st);
EntryStatCall set_entry_stat_call(EntryStatCall call);
