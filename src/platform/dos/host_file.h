// Shared inside the DOS layer only: a host file named by its path or reached
// through an open handle, so that each operation on it is written once.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <ctime>

#include "platform/dos/dos_time.h"

struct HostFile {
    const char* path = nullptr;  // used when fd < 0
    int fd = -1;
};

// The calls behind the two forms; -1 with errno on failure.
int host_file_stat(const HostFile& f, struct stat* st);
int host_file_chmod(const HostFile& f, mode_t mode);
int host_file_set_mtime(const HostFile& f, std::time_t t);

// The DOS view of the file and its changes (dos_xattr.cpp): 0 or host errno.
int host_file_info(const HostFile& f, HostDosInfo* out);
// The same with the file's status already at hand.
int host_file_info_with(const HostFile& f, const struct stat& st, HostDosInfo* out);
int host_file_set_attributes(const HostFile& f, uint8_t attributes);
int host_file_set_packed(const HostFile& f, uint32_t packed);
int host_file_set_archived(const HostFile& f, uint32_t packed);
