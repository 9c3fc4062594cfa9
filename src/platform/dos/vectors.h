// Interrupt vectors 0x80 to 0xFF and the resident memory behind them.
//
// On this PC a resident program's memory is a shared memory file: the one
// that OVX_SCHEDULER_LINK names, else "ovx-scheduler.link" in
// $XDG_RUNTIME_DIR. While that file exists and is not empty, vector 0x80
// holds resident_segment:0000, the first byte of the file; every other
// vector of 0x80 to 0xFF holds 0000:0000. A far pointer into the resident
// memory is resident_segment and the offset inside the file (segments above
// it count 16 bytes each). The file is mapped shared, so what one program
// writes there the others see at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr int first_user_vector = 0x80;
constexpr int last_user_vector = 0xFF;
constexpr std::uint16_t resident_segment = 0xC000;

struct FarPointer {
    std::uint16_t offset = 0;
    std::uint16_t segment = 0;
};

// The shared memory file's host path; empty when neither variable is set.
std::string resident_memory_path();

// DOS 35h, get interrupt vector. Vectors outside 0x80 to 0xFF, and every
// vector while there is no resident memory, read 0000:0000. Maps the file
// afresh when another stands in its place (a resident program published it
// again, say), which ends the use of every pointer far_memory gave before.
FarPointer dos_get_vector(int number);

// The size bytes at p in the resident memory mapped by the last
// dos_get_vector; nullptr when p does not point there or the bytes run past
// the end of the file.
std::uint8_t* far_memory(FarPointer p, std::size_t size);

// Unmaps the resident memory (the next dos_get_vector maps it again).
void release_resident_memory();
