// The ISAM kit: fixed- and variable-length data files and keyed index files in
// the c-tree container format the catalogs share with the engine programs.
//
// Files and keys are named by file numbers (0 .. files - 1 of isam_init). An
// index opened as number k has its member keys as k+1, k+2 ... up to its member
// slots; the host key itself is key k. A record position is the 32-bit byte
// offset of a record in its data file and is never 0.
//
// Every call sets isam_error(): 0 on success and for a key that is not there,
// else the kit's error number. Statuses are 0 for success, else that number.
// Positions are 0 for not found, end of index or failure.
//
// Paths are host paths. The kit is single-threaded and keeps no record locks.
//
// Files opened shared are changed by writes: a write locks the files it changes
// against every other program, sees what others wrote before it, and lands
// whole or not at all, however it is cut short (a journal beside each file
// keeps what it overwrites until it has landed). Each changing call is a write
// of its own, unless it comes between isam_begin_write and isam_end_write.
// Reads of a shared file never see a write half made. A file opened unshared
// is this program's alone: it is changed in place and marked as being updated
// from its first change until it is closed.
#pragma once

#include <cstdint>

using IsamPos = std::uint32_t;

// Mode bits of isam_open, isam_create_data and isam_create_index.
constexpr int ISAM_SHARED = 1;     // deny-none; else deny-read-write
constexpr int ISAM_PERMANENT = 2;  // never closed behind the caller's back
constexpr int ISAM_VARIABLE = 4;   // variable-length data file

// Error numbers the callers and the container format rely on.
constexpr int ISAM_KEY_EXISTS = 2;      // unique key value already there
constexpr int ISAM_KEY_MISSING = 4;     // isam_delete_key: no such key and position
constexpr int ISAM_NO_MEMORY = 10;      // isam_init
constexpr int ISAM_CANNOT_OPEN = 12;
constexpr int ISAM_DAMAGED = 14;        // update mark 99 (an interrupted update), a bad
                                        // kind, wrong capacities, a file cut short
constexpr int ISAM_BAD_MARK = 15;       // any other nonzero update mark
constexpr int ISAM_CANNOT_CREATE_INDEX = 16;
constexpr int ISAM_CANNOT_CREATE_DATA = 17;
constexpr int ISAM_INDEX_EXISTS = 18;
constexpr int ISAM_DATA_EXISTS = 19;
constexpr int ISAM_NODE_TOO_SMALL = 20;
constexpr int ISAM_RECORD_TOO_SHORT = 21;  // fixed record shorter than 5 bytes
constexpr int ISAM_BAD_FILE_NUMBER = 22;   // out of range, or already in use
constexpr int ISAM_BAD_MEMBER = 23;        // bad member count or number
constexpr int ISAM_NOT_OPEN = 26;
constexpr int ISAM_ZERO_POSITION = 29;
constexpr int ISAM_PAST_END = 30;          // position past the logical end
constexpr int ISAM_CHAIN_DAMAGED = 31;     // delete chain
constexpr int ISAM_FREED_TWICE = 32;
constexpr int ISAM_NO_BUFFER = 33;
constexpr int ISAM_WRITE_ERROR = 37;
constexpr int ISAM_TOO_BIG = 39;           // file would exceed 32 bits
constexpr int ISAM_NOT_IN_WRITE = 41;      // a change to a file the write in progress does
                                           // not hold, or a file it holds closed
constexpr int ISAM_BUSY = 42;              // another program held the file too long
constexpr int ISAM_NODE_TOO_LARGE = 40;
constexpr int ISAM_BAD_VERSION = 43;
constexpr int ISAM_KEY_TOO_LONG = 45;      // key length 0 or above 64
constexpr int ISAM_WRONG_KIND = 48;        // operation on the wrong kind of file, or on
                                           // a member slot that was never defined
constexpr int ISAM_BAD_KEY_TYPE = 52;
constexpr int ISAM_NO_CURRENT_KEY = 100;   // next or previous without a key found
constexpr int ISAM_BAD_SPACE_MARK = 123;
constexpr int ISAM_SPACE_KEY_MISSING = 146;  // space index out of step
constexpr int ISAM_SPACE_KEY_EXISTS = 147;   // space index out of step
constexpr int ISAM_SPACE_TOO_SMALL = 148;
constexpr int ISAM_BUFFER_TOO_SMALL = 153;
constexpr int ISAM_ZERO_LENGTH = 154;
constexpr int ISAM_SPACE_NOT_IN_USE = 158;
constexpr int ISAM_ZERO_VPOSITION = 159;

// The last call's error number.
int isam_error();

// Why the last write error (37) came, and in which file (its file number).
constexpr int ISAM_CAUSE_FULL = 1;      // no space left on the disk, or over the quota
constexpr int ISAM_CAUSE_TOO_BIG = 2;   // over the file-size limit
constexpr int ISAM_CAUSE_IO = 3;        // the disk answered with an I/O error
constexpr int ISAM_CAUSE_DENIED = 4;    // the file or its directory cannot be written
constexpr int ISAM_CAUSE_BUSY = 5;      // another program held the file too long
constexpr int ISAM_CAUSE_OTHER = 6;
struct IsamWriteFailure {
    int cause = 0;
    int file = -1;
};
IsamWriteFailure isam_write_failure();

// A write of several calls, over the files given by file or key number (every
// file it changes and every shared file it reads). Writes may nest when the
// inner one names only files the outer holds; the outermost end decides.
// Between them a change of any other shared file is refused with 41, and the
// first failure of a change (37) makes every later change fail the same way.
// isam_end_write(1) commits: 0 when every change is on disk, else the error,
// everything undone. isam_end_write(0) undoes the write.
int isam_begin_write(const int* files, int count);
int isam_end_write(int commit);
bool isam_in_write();
// A read of many calls over the files given: they stay locked shared, so
// that no write lands in between and no call takes a lock of its own, until
// isam_end_read. Writers wait meanwhile: keep it to one pass over the keys.
// Reads nest; no write may begin inside one (41). 0, 42 or what refuses a file.
int isam_begin_read(const int* files, int count);
void isam_end_read();
bool isam_in_read();
// Whether the opening of `file` found a write cut short and undid it.
bool isam_rolled_back(int file);
// For tests: called at each step of a commit, so that a hook that ends the
// process there shows what a kill at that point leaves. Steps: 1 every journal
// on disk, 2 the super-journal on disk (several files), 3 the first file's new
// bytes in place and synced, 4 every file's, 5 the write has happened, 6 the
// marks cleared. nullptr: none.
void isam_set_commit_hook(void (*hook)(int step));

// Once, before anything else: node buffers, file numbers (1 .. 255), sectors
// of 128 bytes per node (4). Nodes and records are read through one mapping of
// each file, so every node is cached as long as the host keeps the file's
// pages; the number of buffers is only checked (at least 1).
int isam_init(int buffers, int files, int sectors);
// Closes every open file (committing what was written) and forgets isam_init.
int isam_stop();

// Opens a data or index file as file number `file` (an index with all its
// member slots as file + 1 ...). Writes the mode into the header when it differs.
// A file left by a write cut short is first put back as it was before that
// write (isam_rolled_back tells), or made whole when the write had landed; a
// file marked as being updated with no journal to undo it is refused (14).
int isam_open(int file, const char* path, int mode);
// Closes a data file or an index with its members; what was written is on disk
// when it returns (fsync), and its journal is gone. The second argument is 0.
int isam_close(int file, int how);

// Create a file (refused when it exists) and leave it open as `file`.
int isam_create_data(int file, const char* path, int record_length, int growth_step, int mode);
int isam_create_index(int file, const char* path, int key_length, int key_type, int duplicates,
                      int member_slots, int growth_step, int mode);
// Defines member `member` (1 .. member slots) of the open index `index`; it
// becomes key number index + member.
int isam_create_member(int index, int key_length, int key_type, int duplicates, int member);

// Fixed-length records: whole records of the file's record length.
IsamPos isam_new_record(int file);
int isam_free_record(int file, IsamPos pos);
int isam_read_record(int file, IsamPos pos, void* buffer);
int isam_write_record(int file, IsamPos pos, const void* buffer);

// Variable-length records.
IsamPos isam_new_vrecord(int file, int length);          // space of at least length bytes
int isam_free_vrecord(int file, IsamPos pos);
// Copies the stored data length into buffer; 153 when it is over size.
int isam_read_vrecord(int file, IsamPos pos, void* buffer, int size);
// The stored data length of a record in use, or 0 (isam_error tells why).
int isam_vrecord_length(int file, IsamPos pos);
int isam_write_vrecord(int file, IsamPos pos, const void* buffer, int length);  // 148 over space

// Keys: `key` points to key-length bytes. For a key with duplicates the last 4
// bytes are the record position, high byte first: the kit fills them on adding
// and deleting, and they take part in every comparison (so isam_find_ge with
// those bytes 0 finds the first entry of a value).
int isam_add_key(int keyno, const void* key, IsamPos pos, int how);  // how is 0; 2 = exists
int isam_delete_key(int keyno, const void* key, IsamPos pos);
IsamPos isam_delete_unique_key(int keyno, const void* key);  // position deleted, 0 if none
IsamPos isam_find_equal(int keyno, const void* key);
IsamPos isam_find_ge(int keyno, const void* key, void* out);  // found key copied to out
IsamPos isam_find_gt(int keyno, const void* key, void* out);
IsamPos isam_first_key(int keyno, void* out);
IsamPos isam_last_key(int keyno, void* out);
// Continue from the key last found on that key number (by any find above).
IsamPos isam_next_key(int keyno, void* out);
IsamPos isam_prev_key(int keyno, void* out);

// The key length of an open key number, 0 when it is none.
int isam_key_length(int keyno);
// The record length of an open data file (fixed: the record length; variable:
// the length given at creation), 0 when it is none.
int isam_record_length(int file);

// An inconsistency found inside a tree ends the program with
// "\nc-tree fatal error #%d." and exit code 0. A handler set here is called
// instead (with the number); when it returns, the call fails with that number as
// its error. nullptr restores the exit.
void isam_set_fatal_handler(void (*handler)(int number));
