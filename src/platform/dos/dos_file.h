// The run time's file calls over DOS paths. Each returns what the C run time
// returns (0 or a handle, -1 on failure) and leaves the run-time error number
// (dos_error) on failure: 2 no such file, 13 access denied (read-only file,
// directory opened as a file, target exists, directory not empty), 18 rename
// across drives, 24 too many open files, 7 path too long.
#pragma once

#include <cstdint>
#include <ctime>

// open(): flags are the host's O_RDONLY, O_WRONLY, O_RDWR, O_CREAT, O_TRUNC,
// O_EXCL, O_APPEND. A new file gets the upper case DOS name; writing to a
// read-only file is refused even for a privileged user. Returns a host fd.
int dos_open(const char* path, int flags);
// creat(): creates or truncates, as DOS 3Ch does.
int dos_create(const char* path);
int dos_close(int fd);
// Truncates or extends an open file.
int dos_truncate(int fd, uint64_t size);

int dos_unlink(const char* path);                 // a read-only file is refused (13)
int dos_rename(const char* from, const char* to);  // 18 across drives, 13 when `to` exists
int dos_mkdir(const char* path);
int dos_rmdir(const char* path);   // refused for the root and any drive's current directory
// chdir(): a path with a drive prefix changes that drive's current directory
// without changing the current drive.
int dos_chdir(const char* path);
// getcwd(): "X:\DIR" of the current drive; nullptr when it does not fit.
char* dos_getcwd(char* buffer, int size);

// stat() as the run time gives it.
constexpr uint16_t DOS_S_IFDIR = 0x4000;
constexpr uint16_t DOS_S_IFREG = 0x8000;
constexpr uint16_t DOS_S_IREAD = 0x0100;
constexpr uint16_t DOS_S_IWRITE = 0x0080;

struct DosStat {
    uint16_t mode = 0;       // DOS_S_* bits
    uint64_t size = 0;
    std::time_t atime = 0;   // times from the entry's packed date and time
    std::time_t mtime = 0;
    std::time_t ctime = 0;
    uint8_t attributes = 0;  // DOS attribute byte
    uint32_t packed = 0;     // packed date/time of the entry
};
int dos_stat(const char* path, DosStat* out);
// What dos_stat gives of an entry a directory search found (find.h), without
// looking the path up again.
struct FindEntry;
void dos_stat_of_entry(const FindEntry& entry, DosStat* out);

// 1 when the two DOS paths name one existing host file (the same device and
// inode), however they are written: with or without a drive letter, relative
// or from the root, in any case, or through two drives mapped onto one host
// directory. Else 0.
int dos_same_file(const char* a, const char* b);
