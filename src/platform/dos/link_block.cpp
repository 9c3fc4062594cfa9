/*
 * Locates the resident scheduler's link block through the user vectors, reads and changes its
 * words in place, and writes a fresh block to disk. The block and its two records live in memory
 * mapped by the vector code, so pointers handed out here die when that mapping is replaced. A
 * caller finds the block first, follows its far pointers to the records, then decodes them into
 * plain structs. Publishing works on a file alone and leaves the current mapping untouched.
 */
#include "platform/dos/link_block.h"

#include <fcntl.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/le.h"

FarPointer get_far_pointer(const std::uint8_t* p) { return FarPointer{get_u16(p), get_u16(p + 2)}; }

void put_far_pointer(std::uint8_t* p, FarPointer v) {
    put_u16(p, v.offset);
    put_u16(p + 2, v.segment);
}

std::uint8_t* find_link_block() {
    for (int n = first_user_vector; n <= last_user_vector; ++n) {
        // The vector must be asked for before far_memory, because that call is what maps or
        // refreshes the memory the pointer is resolved in.
        FarPointer v = dos_get_vector(n);
        if (v.segment == 0) continue;
        std::uint8_t* block = far_memory(v, link_block_size);
        if (block == nullptr) continue;
        if (get_u16(block + link_off_id_first) == link_id_first && get_u16(block + link_off_id_second) == link_id_second)
            return block;
    }
    return nullptr;
}

std::uint8_t* link_record(std::uint8_t* block, int pointer_offset, int size) {
    // The whole size is checked against the mapping here; the decoders do no bounds check of their
    // own.
    return far_memory(get_far_pointer(block + pointer_offset), static_cast<std::size_t>(size));
}

bool claim_link_busy(std::uint8_t* block) {
    // The word is 2-aligned: the mapping begins on a page.
    static_assert(std::endian::native == std::endian::little, "the word is read as the processor's");
    auto* busy = reinterpret_cast<std::uint16_t*>(block + link_off_busy);
    std::uint16_t expected = 0;
    // A plain read followed by a write would let two programs both see 0 and both go on.
    return __atomic_compare_exchange_n(busy, &expected, std::uint16_t{1}, false, __ATOMIC_SEQ_CST,
                                       __ATOMIC_SEQ_CST);
}

void set_link_word(std::uint8_t* block, int offset, std::uint16_t value) {
    put_u16(block + offset, value);
    // The fence keeps this word ordered before the caller's later accesses, so a flag is raised
    // before the data it covers changes.
    __atomic_thread_fence(__ATOMIC_SEQ_CST);
}

std::uint16_t link_word(const std::uint8_t* block, int offset) { return get_u16(block + offset); }

void decode_schedule_record(const std::uint8_t* p, ScheduleRecord* r) {
    r->start = get_i16(p + schedule_off_start);
    r->end = get_i16(p + schedule_off_end);
    r->interval = get_i16(p + schedule_off_interval);
    r->word22 = get_u16(p + schedule_off_word22);
    r->word24 = get_u16(p + schedule_off_word24);
    r->byte26 = p[schedule_off_byte26];
    int n = 0;
    // At most 39 characters are copied, so n ends at 39 or less and the terminator fits the
    // 40-byte array.
    for (; n < schedule_command_max; ++n) {
        std::uint8_t c = p[schedule_off_command + n];
        if (c == 0 || c == 13) break;
        r->command[n] = static_cast<char>(c);
    }
    r->command[n] = '\0';
}

void decode_timing_record(const std::uint8_t* p, TimingRecord* r) {
    r->start = get_i16(p + timing_off_start);
    r->end = get_i16(p + timing_off_end);
    r->first = get_i16(p + timing_off_first);
    r->next = get_i16(p + timing_off_next);
    r->interval = get_i16(p + timing_off_interval);
    r->single = get_u16(p + timing_off_single);
}

int publish_link_block(const char* path) {
    std::string place = path != nullptr && *path != '\0' ? std::string(path) : resident_memory_path();
    if (place.empty()) return ENOENT;
    std::uint8_t bytes[link_file_size] = {};
    put_u16(bytes + link_off_id_first, link_id_first);
    put_u16(bytes + link_off_id_second, link_id_second);
    // The schedule record lies at 32 and is 68 bytes long, which puts the timing record at 100.
    put_far_pointer(bytes + link_off_schedule, FarPointer{link_schedule_at, resident_segment});
    put_far_pointer(bytes + link_off_timing, FarPointer{link_timing_at, resident_segment});

    // Staying in the same directory lets rename replace the file in one step; the process id keeps
    // two publishers' temporary files apart.
    std::string temporary = place + ".~" + std::to_string(getpid());
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return errno;
    ssize_t written = write(fd, bytes, sizeof bytes);
    // A short write sets no errno, so it is reported as EIO.
    int error = written == static_cast<ssize_t>(sizeof bytes) ? 0 : (written < 0 ? errno : EIO);
    if (close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && rename(temporary.c_str(), place.c_str()) != 0) error = errno;
    if (error != 0) unlink(temporary.c_str());
    return error;
}
