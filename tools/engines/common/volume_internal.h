// Shared by the volume's writer, reader and survey only.
#pragma once

#include <cstdint>
#include <string>

#include "engines/common/sha256.h"
#include "engines/common/volume.h"

struct archive;
struct archive_entry;

// The place-holder a member's checksum has until its data is written; not
// hex, so a member of a killed run that still holds it never passes as complete.
constexpr const char* sha_placeholder = "pending-pending-pending-pending-pending-pending-pending-pending-";
static_assert(sizeof("pending-pending-pending-pending-pending-pending-pending-pending-") == sha256_hex_size + 1);
constexpr const char* sha_key = "user.ovx.sha256";
constexpr std::uint64_t tar_block = 512;

constexpr std::uint64_t round_to_block(std::uint64_t n) { return (n + tar_block - 1) / tar_block * tar_block; }

// Fills the entry (path, size, mtime, mode, the user.ovx.* attributes) from
// the header; the checksum written is header.sha256, or the place-holder when
// that is empty.
void put_member_fields(const MemberHeader& header, archive_entry* entry);
// Reads the entry back: 0, or volume_foreign when it carries no kind (a
// member this suite did not write), volume_damaged for a value that cannot
// be read. position, end and ordinal are left to the caller.
int get_member_fields(archive_entry* entry, MemberHeader* out);
// The label as a member header and its text body; and back from a header.
MemberHeader label_member(const VolumeLabel& label, std::string* body);
int label_from_member(const MemberHeader& header, VolumeLabel* out);

// Device helpers (tape_device.cpp): 0 or errno.
int tape_rewind(int fd);
int tape_to_end_of_data(int fd);
int tape_write_file_mark(int fd);
int tape_erase(int fd);
// True when fd is a tape device (MTIOCGET answers).
bool is_tape(int fd);

// Opens a volume file or the device for reading or for writing: the
// descriptor, or minus the error code with its volume_fail recorded
// (volume_missing for a library file that is not there).
int open_volume_fd(const VolumeLocation& where, bool write);
