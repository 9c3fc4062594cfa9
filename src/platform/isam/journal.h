// The rollback journal of a write and the super-journal of a write of several
// files: what a write will overwrite is kept beside the file before the first
// byte of it reaches the file, so that a write cut short is undone by whoever
// opens the file next.
//
// Journal ("<file>-journal", beside the file it keeps). Little-endian.
//   OFFSET SIZE  FIELD
//        0    8  magic "OVXJRNL1"
//        8    1  state: 1 complete, 2 committed (a write of this file alone)
//        9    3  zero
//       12    4  checksum of every byte from offset 16 to the end: FNV-1a (64 bits)
//                over little-endian 64-bit words, the last bytes one by one,
//                the two halves of the result exclusive-ored
//       16    8  write id: the same in every journal of one write
//       24    8  size of the file before the write
//       32    4  number of stretches
//       36    2  length n of the super-journal's path (0: a write of this file alone)
//       38    n  the super-journal's host path, no terminator
//   then per stretch, in file order:
//        0    4  offset in the file
//        4    4  length
//        8    -  the bytes as they were before the write
//
// Super-journal ("<first file>-super-<write id in hex>", beside the first file
// of a write of several files): it exists from before the first byte of the
// write reaches any file until every file holds the whole write, and its
// removal is the moment the write happened. A journal that names a
// super-journal which is gone belongs to a write that happened.
//   OFFSET SIZE  FIELD
//        0    8  magic "OVXSUPR1"
//        8    4  checksum of every byte from offset 12 to the end, as above
//       12    4  number of journals
//   then per journal: 2 bytes length, the journal's host path
//
// Order of a write: every journal complete and synced (and, for several files,
// the super-journal); the update mark set in each file and the new bytes put in
// place, each file synced; then the one step that commits (the journal's state
// byte set to committed and synced, or the super-journal removed); then the
// marks cleared. What a write adds beyond a file's old end (from the first
// page boundary there) goes into the file as it is made: no reader looks past
// the header's physical end, and undoing the write, or settling one whose
// journal was never whole, cuts the file back. A kill at any instruction
// leaves each file with the old bytes or the new ones, and the journals tell
// which.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int journal_complete = 1;
constexpr int journal_committed = 2;
constexpr int journal_header_size = 38;
constexpr int journal_state_at = 8;
constexpr int stretch_header_size = 8;

struct JournalStretch {
    std::uint32_t offset = 0;
    const std::uint8_t* bytes = nullptr;   // into the buffer the journal was read from
    std::uint32_t length = 0;
};

struct Journal {
    int state = journal_complete;
    std::uint64_t id = 0;
    std::uint64_t size = 0;       // of the file before the write
    std::string super;            // empty: a write of this file alone
    std::vector<JournalStretch> stretches;
};

std::string journal_path(const std::string& file);
std::string super_journal_path(const std::string& first_file, std::uint64_t id);

// The bytes of a journal (its stretches' bytes are copied in).
std::vector<std::uint8_t> encode_journal(const Journal& j);
// Reads a journal out of bytes; false when they are not a whole journal (a
// journal that was being written when the writer stopped). The stretches point
// into `bytes`.
bool decode_journal(const std::vector<std::uint8_t>& bytes, Journal* out);

std::vector<std::uint8_t> encode_super_journal(const std::vector<std::string>& journals);
bool decode_super_journal(const std::vector<std::uint8_t>& bytes, std::vector<std::string>* journals);

// Host file helpers, each 0 or the host errno.
// The whole file into bytes; ENOENT when there is none.
int read_whole_file(const std::string& path, std::vector<std::uint8_t>* bytes);
// Replaces the contents of an open file and puts them on disk.
int write_synced(int fd, const std::vector<std::uint8_t>& bytes);
// Puts a directory's entries on disk (a file made or removed in it).
int sync_directory_of(const std::string& path);
