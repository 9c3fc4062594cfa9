// Shared inside the DOS layer only: a host file named by its path, by its name
// inside an open directory, or reached through an open handle, so that each
// operation on it is written once.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <string>

#include "platform/dos/dos_time.h"

struct HostFile {
    const char* path = nullptr;  // used when fd < 0: a host path, or a name inside at
    int fd = -1;
    int at = -1;                 // the open directory that holds path, or -1
    const char* dir = nullptr;   // with at: that directory's host path
};

// The host path of a file named inside an open directory, for the calls that
// have no form relative to a directory.
std::string host_file_whole_path(const HostFile& f);

// The calls behind the forms; -1 with errno on failure. Links are followed.
int host_file_stat(const HostFile& f, struct stat* st);
int host_file_chmod(const HostFile& f, mode_t mode);
int host_file_set_mtime(const HostFile& f, std::time_t t);
// getxattr and setxattr (no flags) in the file's form (host_xattr.cpp).
ssize_t host_file_get_xattr(const HostFile& f, const char* name, char* buf, size_t size);
int host_file_set_xattr(const HostFile& f, const char* name, const void* value, size_t size);

// The DOS view of the file and its changes (dos_xattr.cpp): 0 or host errno.
int host_file_info(const HostFile& f, HostDosInfo* out);
// The same with the file's status already at hand.
int host_file_info_with(const HostFile& f, const struct stat& st, HostDosInfo* out);
// The DOS view of a file whose file system keeps no extended attributes.
void host_file_info_plain(const struct stat& st, HostDosInfo* out);
// True when the file system of an open directory refuses extended attributes
// of this layer's kind (the same answer then holds for every entry on it).
bool host_dir_without_records(int dir_fd);
int host_file_set_attributes(const HostFile& f, uint8_t attributes);
int host_file_set_packed(const HostFile& f, uint32_t packed);
int host_file_set_archived(const HostFile& f, uint32_t packed);
