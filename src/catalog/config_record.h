// The configuration record: 272 bytes at record position 518 of file 1.
//
// Every field of the form is decoded; bytes not listed (and the three words
// handed to the resident scheduler) are kept as read in `raw` and written back
// unchanged by encode_config_record.
#pragma once

#include <cstdint>

#include "catalog/catalog_files.h"

constexpr std::uint16_t status_done = 0xBAD0;          // nothing unfinished
constexpr std::uint16_t status_forget_volume = 0xBAD8; // forgetting a tape, stage 1
constexpr std::uint16_t status_forget_history = 0xBAD9;// forgetting a tape, stage 2
constexpr std::uint8_t rotation_daily = 0xBF;

constexpr int config_text_size = 40;  // automatic command, error log
constexpr int archive_id_size = 9;
constexpr int password_size = 9;

struct ConfigRecord {
    std::uint16_t status = status_done;
    char concurrent_dma = 'n';
    std::int16_t auto_start = 0;     // minutes after midnight
    std::int16_t auto_end = 0;
    std::int16_t auto_interval = 0;  // minutes between runs, 0 = none
    char auto_command[config_text_size] = {};
    char error_log[config_text_size] = {};
    std::uint8_t rotation_day = 5;   // 0..6 Sunday..Saturday, 0xBF daily
    std::uint8_t rotation_period = 7;
    char media_family = 'q';
    char media_model = 'b';
    std::int16_t rotation_word = 1;
    char split_saves = 'n';
    std::int16_t save_copies = 2;
    std::int16_t active_tapes = 0;   // tapes in active rotation
    std::int16_t rotation_base = 0;
    std::int16_t rotation_remainder = 0;
    std::int16_t forget_word = 0;    // offset 208, kept for forgetting a tape
    char archive_id[archive_id_size] = {};
    char verify_ecc = 'y';
    char overwrite = 'p';
    char auto_format = 'n';
    char allow_redirect = 'y';
    char auto_migrate = 'n';
    char leave_phantom = 'y';
    char checkpoint_password[password_size] = {};  // scrambled as stored
    char save_password[password_size] = {};
    std::uint8_t raw[config_record_size] = {};     // the record as read
};

void decode_config_record(const std::uint8_t* bytes, ConfigRecord* out);
void encode_config_record(const ConfigRecord& in, std::uint8_t* bytes);

// A new workstation's configuration: every field of the form set to a sound
// value, archive ID as given (cut to 8 characters).
ConfigRecord default_config_record(const char* archive_id);
