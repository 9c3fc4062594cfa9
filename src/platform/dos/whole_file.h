// A file written whole or not at all, and a file read in large blocks.
//
// A whole file is written as a new host file beside its place, an unnamed one
// (O_TMPFILE) where the file system has them, else one under a host name that
// no DOS name can take (".~ovx<pid>-<n>"), so that the drive never shows it.
// It is put in its place only when every byte is written: a failure, or a
// process killed on the way, leaves whatever stood there as it was and (with
// an unnamed file) nothing else behind. A file it replaces is flushed to the
// device before it goes, so that not even a power cut loses both.
//
// Both kinds of file move their data in blocks of block_io_size bytes beneath
// the caller's smaller reads and writes: few enough calls of the host, and
// the two blocks of a copy stay in the processor's cache together (blocks of
// 1 MiB copy half as fast). A drive that answers with an I/O
// error raises the critical-error handler; Retry reads or writes again.
// Failures return -1 and leave the run-time error number (dos_error): 28 when
// the device (or the file size the process may write) is full, 13 when the
// place holds a read-only file or a directory.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <string>

constexpr std::size_t block_io_size = std::size_t(128) << 10;

// Discarded when it goes out of scope uncommitted.
struct WholeFile {
    WholeFile() = default;
    ~WholeFile();
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;

    int fd = -1;               // the new file, not yet in its place
    char drive = 0;
    std::string place;         // host path it is to stand at
    std::string scratch;       // its host name while it has one; empty for an unnamed file
    bool replaces = false;     // a file stood at place when it was made
    std::unique_ptr<char[]> block;  // bytes written and not yet handed to the host
    std::size_t used = 0;
};

// Makes the new file of the DOS path: 0, or -1 with the error number (13 for a
// read-only file or a directory at the path, 2 for a missing directory on the
// way, 7 for a path too long).
int whole_create(const char* path, WholeFile* out);
// True when the file the new one is to replace is the one open as fd (the
// same device and inode): a copy of a file onto itself, however its path was
// written.
bool whole_replaces_file(const WholeFile* f, int fd);
// Appends n bytes: n, or -1 with the error number (28 for a full device).
long whole_write(WholeFile* f, const void* data, std::size_t n);
// Puts the file in its place and closes it. With a source handle (>= 0) the
// file first takes the source's DOS date and time: its host modification time
// exactly, or the date and time the source's record keeps where the host time
// cannot say it. 0, or -1 with the error number; on failure nothing has moved
// and the file is discarded.
int whole_commit(WholeFile* f, int time_source);
// Closes and removes the new file; whatever stood at its place stays.
void whole_discard(WholeFile* f);

// Closed when it goes out of scope.
struct BlockReader {
    BlockReader() = default;
    ~BlockReader();
    BlockReader(const BlockReader&) = delete;
    BlockReader& operator=(const BlockReader&) = delete;

    int fd = -1;
    char drive = 0;
    std::unique_ptr<char[]> block;
    std::size_t start = 0, end = 0;  // the bytes of block not yet handed out
    bool at_end = false;             // the host has said the file ends
};

// Opens the DOS path for reading: 0, or -1 with the error number of dos_open.
int block_open(const char* path, BlockReader* r);
// Up to n bytes, fewer only at the end of the file: the count (0 at the end),
// or -1 with the error number.
long block_read(BlockReader* r, void* out, std::size_t n);
void block_close(BlockReader* r);

// The host calls beneath, for tests that make a device fail part-way. Each
// setter returns the call in place before; nullptr puts the host's back.
using HostReadCall = ssize_t (*)(int fd, void* buffer, std::size_t n);
using HostWriteCall = ssize_t (*)(int fd, const void* data, std::size_t n);
HostReadCall set_host_read_call(HostReadCall call);
HostWriteCall set_host_write_call(HostWriteCall call);
// false makes whole_create use named files, as on a file system without
// unnamed ones; returns the setting before.
bool set_unnamed_files(bool allowed);
