// The resident scheduler's link block, its schedule record and its timing
// record, as they lie in the resident memory (platform/dos/vectors.h).
//
// Link block
//   OFFSET SIZE  FIELD
//        0    2  0xABC6, identification
//        2    2  0x1325, identification
//        4    4  (the scheduler's own)
//        8    2  busy: 1 while a program updates the scheduler's data
//       10    2  updating: 1 while the records below are rewritten
//       12    6  (the scheduler's own)
//       18    4  far pointer (offset, segment): the schedule record
//       22    4  (the scheduler's own)
//       26    4  far pointer (offset, segment): the timing record
//
// Schedule record
//   OFFSET SIZE  FIELD
//        0   16  (the scheduler's own)
//       16    2  automatic start, minutes after midnight
//       18    2  automatic end
//       20    2  automatic interval, minutes, 0 = none
//       22    2  configuration word 22, handed over as stored
//       24    2  configuration word 24
//       26    1  configuration byte 26
//       27   41  automatic command: at most 39 characters, a carriage
//                return (13) and a terminator
//
// Timing record
//   OFFSET SIZE  FIELD
//        0    2  automatic start
//        2    2  automatic end
//        4    2  first run, minutes after midnight (the start)
//        6    2  next run (first run + interval)
//        8    2  interval
//       10    2  flag: 1 when the interval is 0 (a single run), else 0
//
// A published file holds the link block at 0, the schedule record at
// link_schedule_at and the timing record at link_timing_at.
#pragma once

#include <cstdint>

#include "platform/dos/vectors.h"

constexpr std::uint16_t link_id_first = 0xABC6;
constexpr std::uint16_t link_id_second = 0x1325;

constexpr int link_off_id_first = 0, link_off_id_second = 2;
constexpr int link_off_busy = 8, link_off_updating = 10;
constexpr int link_off_schedule = 18, link_off_timing = 26;
constexpr int far_pointer_size = 4;
constexpr int link_block_size = link_off_timing + far_pointer_size;
static_assert(link_block_size == 30);

constexpr int schedule_off_start = 16, schedule_off_end = 18, schedule_off_interval = 20;
constexpr int schedule_off_word22 = 22, schedule_off_word24 = 24, schedule_off_byte26 = 26;
constexpr int schedule_off_command = 27;
constexpr int schedule_command_max = 39;   // characters before the carriage return
constexpr int schedule_record_size = schedule_off_command + schedule_command_max + 2;
static_assert(schedule_record_size == 68);

constexpr int timing_off_start = 0, timing_off_end = 2, timing_off_first = 4;
constexpr int timing_off_next = 6, timing_off_interval = 8, timing_off_single = 10;
constexpr int timing_record_size = timing_off_single + 2;
static_assert(timing_record_size == 12);

// Where a published file puts the two records, and its size.
constexpr int link_schedule_at = 32;
constexpr int link_timing_at = link_schedule_at + schedule_record_size;
constexpr int link_file_size = link_timing_at + timing_record_size;
static_assert(link_schedule_at >= link_block_size && link_file_size == 112);

FarPointer get_far_pointer(const std::uint8_t* p);
void put_far_pointer(std::uint8_t* p, FarPointer v);

// The link block of the first vector of 0x80 to 0xFF whose segment is not
// 0 and whose memory begins with the identification (DOS 35h on each in
// ascending order); nullptr when there is none. Good until the next look.
std::uint8_t* find_link_block();
// The record a far pointer of the block points at (link_off_schedule or
// link_off_timing), nullptr when it does not point into the resident memory.
std::uint8_t* link_record(std::uint8_t* block, int pointer_offset, int size);

// The busy word, set with one indivisible step so that two programs never
// both hold it: true when it was 0 and is now 1.
bool claim_link_busy(std::uint8_t* block);
void set_link_word(std::uint8_t* block, int offset, std::uint16_t value);
std::uint16_t link_word(const std::uint8_t* block, int offset);

// What the schedule record holds, decoded (for the resident scheduler).
struct ScheduleRecord {
    std::int16_t start = 0;
    std::int16_t end = 0;
    std::int16_t interval = 0;
    std::uint16_t word22 = 0;
    std::uint16_t word24 = 0;
    std::uint8_t byte26 = 0;
    char command[schedule_command_max + 1] = {};   // without the carriage return
};
// Bounded: the command ends at the carriage return, a terminator, or after
// schedule_command_max characters.
void decode_schedule_record(const std::uint8_t* p, ScheduleRecord* out);

struct TimingRecord {
    std::int16_t start = 0, end = 0, first = 0, next = 0, interval = 0;
    std::uint16_t single = 0;
};
void decode_timing_record(const std::uint8_t* p, TimingRecord* out);

// Publishes a fresh link block at path (the resident memory's path when
// empty): the identification, busy and updating 0, the far pointers to the
// two records, both records zero. The file is written beside its place and
// renamed over it, so a program that has the old one mapped keeps a whole
// file. 0, or the errno of the failure.
int publish_link_block(const char* path = nullptr);
