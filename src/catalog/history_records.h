// Records of an Archive History: directory name records (file 2), file records
// (file 5), copy records (file 4) and file set records (file 6).
#pragma once

#include <cstdint>

#include "catalog/catalog_files.h"

struct DirNameRecord {
    std::uint8_t flags = 0;    // bit 0 clear in records this program makes
    std::uint8_t engine1 = 0;  // not used here
    char path[dir_path_max + 1] = {};
};

// length: the stored data length. 0, or -1 when the bytes are not a directory
// name record (shorter than 3 bytes, no terminator, a path over 127).
int decode_dir_name_record(const std::uint8_t* bytes, int length, DirNameRecord* out);
// Returns the record length, 3 + the length of the path; bytes holds at least
// dir_name_buffer_size bytes.
int encode_dir_name_record(const DirNameRecord& in, std::uint8_t* bytes);

constexpr std::uint8_t file_state_excluded = 1;  // kept out of migration
constexpr std::uint8_t file_state_migrated = 4;  // data only on tape

struct FileRecord {
    std::uint8_t state = 0;
    std::uint8_t engine1 = 0;          // not used here
    std::int16_t save_copies = 0;
    std::uint8_t engine4[2] = {};      // not used here
    std::uint16_t save_slots = 0;
    std::uint16_t checkpoint_slots = 0;
    std::uint16_t access_mark = 0;     // upper 16 bits of the last access time
    std::int32_t last_save = 0;
    std::int32_t last_checkpoint = 0;
    std::uint32_t save_chain = 0;      // newest save copy record, 0 = none
    std::uint32_t checkpoint_chain = 0;
};

void decode_file_record(const std::uint8_t* bytes, FileRecord* out);
void encode_file_record(const FileRecord& in, std::uint8_t* bytes);

struct CopyRecord {
    std::int16_t file_set = 0;
    std::uint16_t attributes = 0;  // DOS attribute bits when copied
    std::int32_t modified = 0;
    std::uint32_t size = 0;
    std::uint32_t next = 0;        // next older copy of the chain, 0 at the end
};

void decode_copy_record(const std::uint8_t* bytes, CopyRecord* out);
void encode_copy_record(const CopyRecord& in, std::uint8_t* bytes);

constexpr int file_set_text_size = 13;

struct FileSetRecord {
    std::int16_t number = 0;
    std::int16_t files = 0;
    std::int16_t type = 0;           // file_set_type_text
    std::uint32_t size = 0;
    std::int32_t written = 0;
    std::uint8_t engine14[4] = {};   // not used here
    char volume[file_set_text_size] = {};
    char name[file_set_text_size] = {};  // "C..." a checkpoint set
};

void decode_file_set_record(const std::uint8_t* bytes, FileSetRecord* out);
void encode_file_set_record(const FileSetRecord& in, std::uint8_t* bytes);

// "F.Ckpt", "I.Ckpt", "M.Ckpt", "S.Ckpt", "F.Save", "I.Save", "S.Save",
// "S.Mgrt", or "Demand" for any other type.
const char* file_set_type_text(int type);
