// The error number variable and the translation of host errno values.
#include "platform/dos/dos_error.h"

#include <cerrno>

namespace {
// Keeps the last run-time error number in one variable and translates between host errors, DOS
// function codes and run-time numbers. Both host translations give a non-zero code for any input,
// 0 included, so they belong after a call that has failed. Nothing here clears the variable, so a
// caller reads it only after a failure.
int error_number = 0;
}

int dos_error() { return error_number; }
void set_dos_error(int value) { error_number = value; }

int dos_errno_from_host(int host_errno) {
    switch (host_errno) {
    case ENOENT:
    case ENOTDIR:
    case ENODEV:
        return DOS_ENOENT;
    case ENAMETOOLONG:
        return DOS_E2BIG;
    case EBADF:
        return DOS_EBADF;
    case ENOMEM:
        return DOS_ENOMEM;
    case EACCES:
    case EPERM:
    case EROFS:
    case ENOTEMPTY:
    case EISDIR:
    case EBUSY:
    case ETXTBSY:
        return DOS_EACCES;
    case EEXIST:
        return DOS_EEXIST;
    case EXDEV:
        return DOS_EXDEV;
    case EMFILE:
    case ENFILE:
        return DOS_EMFILE;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return DOS_ENOSPC;
    // Device errors such as EIO end here as 22, while the route through doserr_from_host gives 21
    // and then 13.
    default:
        return DOS_EINVAL;
    }
}

int doserr_from_host(int host_errno) {
    switch (host_errno) {
    case ENOENT:
        return DOSERR_FILE_NOT_FOUND;
    case ENOTDIR:
    case ENAMETOOLONG:
        return DOSERR_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE:
        return DOSERR_TOO_MANY_OPEN;
    case EACCES:
    case EPERM:
    case EROFS:
    case ENOTEMPTY:
    case EISDIR:
    // An existing entry counts as access denied here, so passing the result on to
    // dos_errno_from_doserr gives 13, not the 17 of dos_errno_from_host.
    case EEXIST:
    case EBUSY:
        return DOSERR_ACCESS_DENIED;
    case EBADF:
        return DOSERR_INVALID_HANDLE;
    case EXDEV:
        return DOSERR_NOT_SAME_DEVICE;
    case EIO:
    case ENXIO:
    case ENOTCONN:
    case ESTALE:
    case ENOMEDIUM:
        return DOSERR_NOT_READY;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return DOSERR_DISK_FULL;
    default:
        return DOSERR_GENERAL_FAILURE;
    }
}

int dos_errno_from_doserr(int code) {
    switch (code) {
    // Zero stays zero, so a service's success code can be passed through unchanged.
    case 0:
        return 0;
    case DOSERR_FILE_NOT_FOUND:
    case DOSERR_PATH_NOT_FOUND:
    case DOSERR_INVALID_DRIVE:
    case DOSERR_NO_MORE_FILES:
        return DOS_ENOENT;
    case DOSERR_TOO_MANY_OPEN:
        return DOS_EMFILE;
    case DOSERR_INVALID_HANDLE:
        return DOS_EBADF;
    case DOSERR_NOT_SAME_DEVICE:
        return DOS_EXDEV;
    case DOSERR_DISK_FULL:
        return DOS_ENOSPC;
    case DOSERR_INVALID_FUNCTION:
        return DOS_EINVAL;
    default:
        return DOS_EACCES;  // access denied, current directory, not ready, lock violation
    }
}
