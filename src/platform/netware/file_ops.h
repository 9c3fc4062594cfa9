// File-system operations that take the NetWare route on a NetWare drive
// (NetWare mode, see net_state.h) and the DOS route otherwise. Paths are the
// program's usual form: a drive letter, ":" and a path from the root, or a path
// relative to the current directory. Failures leave the run-time error number
// (dos_error): 7 for a path of 128 characters or more; after a failed NetWare
// file scan, the shell's completion code.
#pragma once

#include <cstddef>
#include <cstdint>

// The file information record, as the run time's file status gives it.
constexpr uint16_t FI_DIRECTORY = 0x4000;
constexpr uint16_t FI_REGULAR = 0x8000;
constexpr uint16_t FI_READABLE = 0x0100;
constexpr uint16_t FI_WRITABLE = 0x0080;

struct FileInfo {
    uint16_t mode = 0;         // FI_* bits
    uint64_t size = 0;         // bytes
    int32_t access_time = 0;   // time values; on a NetWare drive all three are
    int32_t modify_time = 0;   // the file's last update date and time
    int32_t change_time = 0;
};

// Makes the drive in the path current (failing when it cannot be selected or a
// critical error happened selecting it), then changes its directory. 0 on
// success, nonzero on failure.
int change_dir(const char* path);
// The current drive's letter, ":" and directory from the root ("F:\USERS\JOE")
// in buffer (size bytes; 144 hold any); nullptr when it does not fit.
char* current_dir(char* buffer, size_t size);
// 0, or -1 with the error number set.
int make_dir(const char* path);
// 0, or nonzero: the run time's -1, or the shell's completion code.
int remove_dir(const char* path);
// 1 when the path names an existing directory, else 0.
int is_directory(const char* path);
// 0 with the record filled, or -1 when there is no such file or directory. A
// directory on a NetWare drive gets mode FI_DIRECTORY only, the rest of the
// record left as it was.
int file_info(const char* path, FileInfo* record);

// Fits source into n characters: a text of n characters or fewer is copied
// whole; a longer one keeps its first and last (n - 3) / 2 characters with
// "..." between them. destination holds n + 1 bytes; it is returned.
char* shorten_text(const char* source, char* destination, int n);
