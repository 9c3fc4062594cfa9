#include "catalog/config_record.h"

#include <cstdio>
#include <cstring>

#include "catalog/record_text.h"

// Configuration record (272 bytes, file 1, position 518)
//   OFFSET SIZE  FIELD
//        4    2  processing status (unsigned), 0xBAD0 = nothing unfinished
//       13    1  concurrent DMA "y"/"n"
//       16    2  automatic start, minutes after midnight
//       18    2  automatic end
//       20    2  automatic interval, minutes, 0 = none
//       22    5  handed to the resident scheduler (kept as read)
//       27   40  automatic command, text
//       67   40  error log path, text
//      107    1  rotation day: 0..6 Sunday..Saturday, 0xBF daily
//      108    1  rotation period: 7 weekly, 1 daily
//      111    1  media family "q", "s", "h"
//      112    1  media model
//      114    2  rotation word: 1 weekly, 3 daily
//      116    1  split saves "y"/"n"
//      142    2  save copies, 1..9
//      144    2  tapes in active rotation
//      146    2  rotation base
//      148    2  rotation remainder (base - rotation word)
//      208    2  used by forgetting a tape
//      222    9  archive ID, text
//      246    1  verify ECC "y"/"n"
//      247    1  overwrite file "p", "o", "n", "a"
//      248    1  auto format "y"/"n"
//      249    1  allow redirect "y"/"n"
//      250    1  auto migrate "y"/"n"
//      251    1  leave phantom "y"/"n"
//      252    9  checkpoint password, scrambled text
//      261    9  save password, scrambled text
//   Every other byte is kept as read.
namespace {
constexpr int off_status = 4, off_dma = 13, off_start = 16, off_end = 18, off_interval = 20;
constexpr int off_command = 27, off_error_log = 67, off_rotation_day = 107, off_rotation_period = 108;
constexpr int off_media_family = 111, off_media_model = 112, off_rotation_word = 114, off_split = 116;
constexpr int off_save_copies = 142, off_active = 144, off_base = 146, off_remainder = 148;
constexpr int off_forget = 208, off_archive_id = 222, off_verify = 246, off_overwrite = 247;
constexpr int off_format = 248, off_redirect = 249, off_migrate = 250, off_phantom = 251;
constexpr int off_ckpt_password = 252, off_save_password = 261;
static_assert(off_error_log == off_command + config_text_size);
static_assert(off_rotation_day == off_error_log + config_text_size);
static_assert(off_save_password + password_size <= config_record_size);

char get_char(const std::uint8_t* b, int off) { return static_cast<char>(b[off]); }
}  // namespace

void decode_config_record(const std::uint8_t* b, ConfigRecord* r) {
    std::memcpy(r->raw, b, config_record_size);
    r->status = get_u16(b + off_status);
    r->concurrent_dma = get_char(b, off_dma);
    r->auto_start = get_i16(b + off_start);
    r->auto_end = get_i16(b + off_end);
    r->auto_interval = get_i16(b + off_interval);
    get_text(b + off_command, config_text_size, r->auto_command);
    get_text(b + off_error_log, config_text_size, r->error_log);
    r->rotation_day = b[off_rotation_day];
    r->rotation_period = b[off_rotation_period];
    r->media_family = get_char(b, off_media_family);
    r->media_model = get_char(b, off_media_model);
    r->rotation_word = get_i16(b + off_rotation_word);
    r->split_saves = get_char(b, off_split);
    r->save_copies = get_i16(b + off_save_copies);
    r->active_tapes = get_i16(b + off_active);
    r->rotation_base = get_i16(b + off_base);
    r->rotation_remainder = get_i16(b + off_remainder);
    r->forget_word = get_i16(b + off_forget);
    get_text(b + off_archive_id, archive_id_size, r->archive_id);
    r->verify_ecc = get_char(b, off_verify);
    r->overwrite = get_char(b, off_overwrite);
    r->auto_format = get_char(b, off_format);
    r->allow_redirect = get_char(b, off_redirect);
    r->auto_migrate = get_char(b, off_migrate);
    r->leave_phantom = get_char(b, off_phantom);
    get_text(b + off_ckpt_password, password_size, r->checkpoint_password);
    get_text(b + off_save_password, password_size, r->save_password);
}

void encode_config_record(const ConfigRecord& r, std::uint8_t* b) {
    std::memcpy(b, r.raw, config_record_size);
    put_u16(b + off_status, r.status);
    b[off_dma] = static_cast<std::uint8_t>(r.concurrent_dma);
    put_i16(b + off_start, r.auto_start);
    put_i16(b + off_end, r.auto_end);
    put_i16(b + off_interval, r.auto_interval);
    put_text(b + off_command, config_text_size, r.auto_command);
    put_text(b + off_error_log, config_text_size, r.error_log);
    b[off_rotation_day] = r.rotation_day;
    b[off_rotation_period] = r.rotation_period;
    b[off_media_family] = static_cast<std::uint8_t>(r.media_family);
    b[off_media_model] = static_cast<std::uint8_t>(r.media_model);
    put_i16(b + off_rotation_word, r.rotation_word);
    b[off_split] = static_cast<std::uint8_t>(r.split_saves);
    put_i16(b + off_save_copies, r.save_copies);
    put_i16(b + off_active, r.active_tapes);
    put_i16(b + off_base, r.rotation_base);
    put_i16(b + off_remainder, r.rotation_remainder);
    put_i16(b + off_forget, r.forget_word);
    put_text(b + off_archive_id, archive_id_size, r.archive_id);
    b[off_verify] = static_cast<std::uint8_t>(r.verify_ecc);
    b[off_overwrite] = static_cast<std::uint8_t>(r.overwrite);
    b[off_format] = static_cast<std::uint8_t>(r.auto_format);
    b[off_redirect] = static_cast<std::uint8_t>(r.allow_redirect);
    b[off_migrate] = static_cast<std::uint8_t>(r.auto_migrate);
    b[off_phantom] = static_cast<std::uint8_t>(r.leave_phantom);
    put_text(b + off_ckpt_password, password_size, r.checkpoint_password);
    put_text(b + off_save_password, password_size, r.save_password);
}

ConfigRecord default_config_record(const char* archive_id) {
    ConfigRecord r;  // the member defaults: weekly rotation on Friday, QIC 80, 2 copies
    r.auto_start = 21 * 60;  // 9:00p
    r.auto_end = 23 * 60;    // 11:00p
    r.auto_interval = 60;    // two runs
    std::snprintf(r.auto_command, sizeof r.auto_command, "%s", "OVXAUTO.BAT");
    std::snprintf(r.error_log, sizeof r.error_log, "%s", "\\OVX\\ERROR.LOG");
    r.rotation_base = 1;
    r.rotation_remainder = static_cast<std::int16_t>(r.rotation_base - r.rotation_word);
    std::snprintf(r.archive_id, sizeof r.archive_id, "%.8s", archive_id);
    std::uint8_t bytes[config_record_size] = {};
    encode_config_record(r, bytes);
    std::memcpy(r.raw, bytes, config_record_size);
    return r;
}
