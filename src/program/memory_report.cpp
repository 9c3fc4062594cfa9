// Alt-R's memory report and the reserved area behind Alt-N's null check.
#include <cstring>

#include "program/program.h"
#include "shell/kit_memory.h"
#include "shell/messages.h"

namespace {

constexpr std::size_t block_size = 512;
constexpr std::size_t probe_start = 0xBC00;   // 48128
constexpr std::size_t probe_step = 1024;

// The reserved area and the bytes it must keep.
constexpr char signature[] = "ovxmenu reserved null area \x01\x02";
char reserved_area[sizeof signature];
bool area_ready = false;

}  // namespace

void memory_report()
{
    const unsigned blocks = static_cast<unsigned>(near_heap_free() / block_size);
    unsigned largest = 0;
    for (std::size_t size = probe_start; size >= probe_step; size -= probe_step) {
        if (void* block = near_alloc(size)) {
            near_free(block);
            largest = static_cast<unsigned>(size);
            break;
        }
    }
    post_message(932, {static_cast<int>(blocks), largest});
}

bool null_area_changed()
{
    if (!area_ready) {
        std::memcpy(reserved_area, signature, sizeof signature);
        area_ready = true;
    }
    return std::memcmp(reserved_area, signature, sizeof signature) != 0;
}
