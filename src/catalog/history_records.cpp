#include "catalog/history_records.h"

#include <cstring>

#include "catalog/record_text.h"

// Directory name record (file 2, variable length: 3 + length of the path)
//   OFFSET SIZE  FIELD
//        0    1  flags: bit 0 clear in records this program makes
//        1    1  not used here
//        2  n+1  path, zero-terminated, at most 127 characters
//
// File record (28 bytes, file 5; key 20)
//   OFFSET SIZE  FIELD
//        0    1  state bits: 4 migrated, 1 kept out of migration
//        1    1  not used here
//        2    2  number of save copies
//        4    2  not used here
//        6    2  save slots (unsigned): bit n - 1 = a save copy in rotation slot n
//        8    2  checkpoint slots (unsigned)
//       10    2  access mark (unsigned): upper 16 bits of the last access time
//       12    4  last save: modified time of the newest save copy, 0 = none
//       16    4  last checkpoint
//       20    4  save chain: position of the newest save copy record, 0 = none
//       24    4  checkpoint chain
//
// Copy record (16 bytes, file 4; reached through the chains)
//   OFFSET SIZE  FIELD
//        0    2  file set number
//        2    2  DOS attributes when copied (unsigned)
//        4    4  modified time of the version copied
//        8    4  size, bytes
//       12    4  next older copy record of the chain, 0 at the end
//
// File set record (44 bytes, file 6; key 21)
//   OFFSET SIZE  FIELD
//        0    2  file set number
//        2    2  files in the set
//        4    2  type (file_set_type_text)
//        6    4  bytes in the set
//       10    4  time written
//       14    4  not used here
//       18   13  volume name, text
//       31   13  file set name, text
namespace {
constexpr int fr_state = 0, fr_engine1 = 1, fr_copies = 2, fr_engine4 = 4, fr_save_slots = 6;
constexpr int fr_ckpt_slots = 8, fr_access = 10, fr_last_save = 12, fr_last_ckpt = 16;
constexpr int fr_save_chain = 20, fr_ckpt_chain = 24;
static_assert(fr_ckpt_chain + 4 == file_record_size);

constexpr int cr_set = 0, cr_attributes = 2, cr_modified = 4, cr_size = 8, cr_next = 12;
static_assert(cr_next + 4 == copy_record_size);

constexpr int fs_number = 0, fs_files = 2, fs_type = 4, fs_size = 6, fs_written = 10;
constexpr int fs_engine14 = 14, fs_volume = 18, fs_name = 31;
static_assert(fs_name + file_set_text_size == file_set_record_size);
}  // namespace

int decode_dir_name_record(const std::uint8_t* b, int length, DirNameRecord* r) {
    if (length < dir_name_fixed_size + 1) return -1;
    const int room = length - dir_name_fixed_size;
    int n = 0;
    while (n < room && b[dir_name_fixed_size + n]) ++n;
    if (n == room || n > dir_path_max) return -1;
    r->flags = b[0];
    r->engine1 = b[1];
    std::memcpy(r->path, b + dir_name_fixed_size, static_cast<std::size_t>(n));
    r->path[n] = '\0';
    return 0;
}

int encode_dir_name_record(const DirNameRecord& r, std::uint8_t* b) {
    b[0] = r.flags;
    b[1] = r.engine1;
    int n = 0;
    for (; n < dir_path_max && r.path[n]; ++n) b[dir_name_fixed_size + n] = static_cast<std::uint8_t>(r.path[n]);
    b[dir_name_fixed_size + n] = 0;
    return dir_name_fixed_size + n + 1;
}

void decode_file_record(const std::uint8_t* b, FileRecord* r) {
    r->state = b[fr_state];
    r->engine1 = b[fr_engine1];
    r->save_copies = get_i16(b + fr_copies);
    std::memcpy(r->engine4, b + fr_engine4, 2);
    r->save_slots = get_u16(b + fr_save_slots);
    r->checkpoint_slots = get_u16(b + fr_ckpt_slots);
    r->access_mark = get_u16(b + fr_access);
    r->last_save = get_i32(b + fr_last_save);
    r->last_checkpoint = get_i32(b + fr_last_ckpt);
    r->save_chain = get_u32(b + fr_save_chain);
    r->checkpoint_chain = get_u32(b + fr_ckpt_chain);
}

void encode_file_record(const FileRecord& r, std::uint8_t* b) {
    b[fr_state] = r.state;
    b[fr_engine1] = r.engine1;
    put_i16(b + fr_copies, r.save_copies);
    std::memcpy(b + fr_engine4, r.engine4, 2);
    put_u16(b + fr_save_slots, r.save_slots);
    put_u16(b + fr_ckpt_slots, r.checkpoint_slots);
    put_u16(b + fr_access, r.access_mark);
    put_i32(b + fr_last_save, r.last_save);
    put_i32(b + fr_last_ckpt, r.last_checkpoint);
    put_u32(b + fr_save_chain, r.save_chain);
    put_u32(b + fr_ckpt_chain, r.checkpoint_chain);
}

void decode_copy_record(const std::uint8_t* b, CopyRecord* r) {
    r->file_set = get_i16(b + cr_set);
    r->attributes = get_u16(b + cr_attributes);
    r->modified = get_i32(b + cr_modified);
    r->size = get_u32(b + cr_size);
    r->next = get_u32(b + cr_next);
}

void encode_copy_record(const CopyRecord& r, std::uint8_t* b) {
    put_i16(b + cr_set, r.file_set);
    put_u16(b + cr_attributes, r.attributes);
    put_i32(b + cr_modified, r.modified);
    put_u32(b + cr_size, r.size);
    put_u32(b + cr_next, r.next);
}

void decode_file_set_record(const std::uint8_t* b, FileSetRecord* r) {
    r->number = get_i16(b + fs_number);
    r->files = get_i16(b + fs_files);
    r->type = get_i16(b + fs_type);
    r->size = get_u32(b + fs_size);
    r->written = get_i32(b + fs_written);
    std::memcpy(r->engine14, b + fs_engine14, 4);
    get_text(b + fs_volume, file_set_text_size, r->volume);
    get_text(b + fs_name, file_set_text_size, r->name);
}

void encode_file_set_record(const FileSetRecord& r, std::uint8_t* b) {
    put_i16(b + fs_number, r.number);
    put_i16(b + fs_files, r.files);
    put_i16(b + fs_type, r.type);
    put_u32(b + fs_size, r.size);
    put_i32(b + fs_written, r.written);
    std::memcpy(b + fs_engine14, r.engine14, 4);
    put_text(b + fs_volume, file_set_text_size, r.volume);
    put_text(b + fs_name, file_set_text_size, r.name);
}

const char* file_set_type_text(int type) {
    switch (type) {
    case 4: return "F.Ckpt";
    case 5: return "I.Ckpt";
    case 6: return "M.Ckpt";
    case 7: return "S.Ckpt";
    case 8: return "F.Save";
    case 9: return "I.Save";
    case 10: return "S.Save";
    case 13: return "S.Mgrt";
    default: return "Demand";
    }
}
