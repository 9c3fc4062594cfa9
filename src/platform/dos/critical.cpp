// The critical-error flag and the handler the program installs.
#include "platform/dos/critical.h"

#include <cerrno>
#include <cstdio>

namespace {
// Turns a failed host call into a choice between repeating it and giving up. An error number that
// is_critical_errno accepts is meant for raise_critical_error, where the installed handler picks
// the outcome. The flag and the drive letter keep the last failure for later tests, while
// failed_this_operation silences the handler until new_critical_operation resets it.
CriticalHandler handler = nullptr;
int flag = 0;
char failed_drive = 0;
bool failed_this_operation = false;   // answered with anything but Retry
}  // namespace

CriticalHandler set_critical_handler(CriticalHandler h) {
    CriticalHandler previous = handler;
    handler = h;
    return previous;
}

CriticalHandler critical_handler() { return handler; }

int critical_error_flag() { return flag; }
void set_critical_error_flag(int value) { flag = value; }
char critical_error_drive() { return failed_drive; }

void new_critical_operation() {
    flag = 0;
    failed_this_operation = false;
}

bool is_critical_errno(int host_errno) {
    return host_errno == EIO || host_errno == ENXIO || host_errno == ENOTCONN || host_errno == ESTALE ||
           host_errno == ENOMEDIUM;
}

bool raise_critical_error(char drive, bool writing) {
    char message[40];
    std::snprintf(message, sizeof message, "Not ready %s drive %c", writing ? "writing" : "reading", drive);
    // The message lives in this call's stack frame, so a handler must not keep the pointer after
    // it returns.
    CriticalError error{drive, writing, message, "Abort, Retry, Ignore, Fail?"};
    int answer = handler && !failed_this_operation ? handler(error) : CRIT_FAIL;
    if (answer == CRIT_RETRY) {
        flag = 0;
        return true;
    }
    failed_this_operation = true;
    flag = -1;
    failed_drive = drive;
    return false;
}
